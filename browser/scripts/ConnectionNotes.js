// Runs in the page's own script world, the only one that sees the page open
// its connections, before the page's own scripts. It tells Sayfoto's world
// of each by a DOM event, which every world sees, and leaves the connection
// as it is:
// - an event stream (server-sent events), which the engine reports like any
//   data request and which never ends: a page draws from it for its whole
//   life, and it never holds the page;
// - a socket, and its first message or its end: what a page builds itself
//   from as it starts is often sent over one.
(() => {
  const tell = (name, url) => document.dispatchEvent(new CustomEvent(name, { detail: url }));
  const follow = (name, opened) => {
    const Original = window[name];
    if (typeof Original !== 'function') return;
    window[name] = new Proxy(Original, {
      construct(target, args, newTarget) {
        const connection = Reflect.construct(target, args, newTarget);
        opened(connection);
        return connection;
      }
    });
  };
  follow('EventSource', source => tell('sayfoto-event-stream', source.url));
  follow('WebSocket', socket => {
    tell('sayfoto-socket', socket.url);
    let answered = false;
    const answer = () => {
      if (!answered) tell('sayfoto-socket-answered', socket.url);
      answered = true;
    };
    socket.addEventListener('message', answer);
    socket.addEventListener('close', answer);
  });
})();
