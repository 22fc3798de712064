// Runs in the page's own script world, the only one that sees the page open
// its connections, before the page's own scripts. It tells Sayfoto's world
// of each by a DOM event, which every world sees, and leaves the connection
// as it is; what the page can ask of the classes it uses (their names,
// lengths, prototypes, that they are native) answers as before:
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
    const follower = new Proxy(Original, {
      construct(target, args, newTarget) {
        // Made as the page's own class, so that what it makes is one.
        const connection =
            Reflect.construct(target, args, newTarget === follower ? target : newTarget);
        opened(connection);
        return connection;
      }
    });
    window[name] = follower;
    // The class's prototype names the class the page sees as its maker.
    Object.defineProperty(Original.prototype, 'constructor',
        Object.assign(Object.getOwnPropertyDescriptor(Original.prototype, 'constructor'),
                      { value: follower }));
  };
  // A shadow root the page attaches: its content is out of the document's
  // sight, so Sayfoto's world is told of its host (it sees only open roots).
  const attach = Element.prototype.attachShadow;
  if (typeof attach === 'function') {
    Element.prototype.attachShadow = new Proxy(attach, {
      apply(target, host, args) {
        const root = Reflect.apply(target, host, args);
        host.dispatchEvent(new CustomEvent('sayfoto-shadow-root'));
        return root;
      }
    });
  }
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
