// Runs in the page's own script world, the only one that sees the page open
// its connections, before the page's own scripts. It tells Sayfoto's world
// of each by a DOM event, which every world sees, and leaves the connection
// as it is; what the page can ask of the classes it uses (their names,
// lengths, prototypes, that they are native) answers as before:
// - an event stream (server-sent events), which the engine reports like any
//   data request and which never ends: a page draws from it for its whole
//   life, and it never holds the page;
// - a socket, and its first message or its end: what a page builds itself
//   from as it starts is often sent over one;
// - a canvas drawn into: a chart drawn in with an animation, a PDF page or a
//   3-D scene changes no node of the document, only the canvas's pixels;
// - a worker at work for the page: from its start until it first speaks,
//   and from each message the page sends it until it answers (a PDF viewer
//   starting its worker and waiting for the pages it reads, a map whose
//   tiles are decoded off the page), the page shows nothing new and asks for
//   nothing, yet what it shows next comes from the worker.
(() => {
  const tell = (name, url) => document.dispatchEvent(new CustomEvent(name, { detail: url }));
  // Every function wrapped here reads as the engine's own: its source text
  // (which names it) is that of the function it wraps, the reading of source
  // texts included.
  const wrapped = new WeakMap();
  const wrap = (target, handler) => {
    const wrapper = new Proxy(target, handler);
    wrapped.set(wrapper, target);
    return wrapper;
  };
  Function.prototype.toString = wrap(Function.prototype.toString, {
    apply: (target, self, args) => Reflect.apply(target, wrapped.get(self) ?? self, args)
  });
  const follow = (name, opened) => {
    const Original = window[name];
    if (typeof Original !== 'function') return;
    const follower = wrap(Original, {
      construct(target, args, newTarget) {
        // Made as the page's own class, so that what it makes is one.
        const made = Reflect.construct(target, args, newTarget === follower ? target : newTarget);
        opened(made);
        return made;
      }
    });
    window[name] = follower;
    // The class's prototype names the class the page sees as its maker.
    Object.defineProperty(Original.prototype, 'constructor',
        Object.assign(Object.getOwnPropertyDescriptor(Original.prototype, 'constructor'),
                      { value: follower }));
  };
  // Calls of a method of a class's objects, each noted once it has been
  // made: a call the object refuses throws as it did, and is not noted.
  const noteCalls = (Class, name, noted) => {
    const original = typeof Class === 'function' && Class.prototype[name];
    if (typeof original !== 'function') return;
    Class.prototype[name] = wrap(original, {
      apply(target, self, args) {
        const result = Reflect.apply(target, self, args);
        noted(self);
        return result;
      }
    });
  };
  // A shadow root the page attaches: its content is out of the document's
  // sight, so Sayfoto's world is told of its host (it sees only open roots).
  noteCalls(Element, 'attachShadow',
            host => host.dispatchEvent(new CustomEvent('sayfoto-shadow-root')));
  // Told on the canvas, at most once a canvas every DrawnEveryMs, so that a
  // page drawing thousands of shapes a frame pays a look at the clock for
  // each; composed, so that a canvas in a shadow root is told of through its
  // host. A canvas off the document (an OffscreenCanvas, one drawn into
  // before it is copied to the screen) tells nobody.
  const DrawnEveryMs = 40;
  const drawnAt = new WeakMap();
  const drawnInto = canvas => {
    if (!(canvas instanceof HTMLCanvasElement) || !canvas.isConnected) return;
    const now = performance.now();
    if (now - (drawnAt.get(canvas) ?? -Infinity) < DrawnEveryMs) return;
    drawnAt.set(canvas, now);
    canvas.dispatchEvent(new CustomEvent('sayfoto-canvas-drawn', { composed: true }));
  };
  const noteDrawing = (Context, names) => {
    for (const name of names) noteCalls(Context, name, context => drawnInto(context.canvas));
  };
  noteDrawing(window.CanvasRenderingContext2D,
      ['clearRect', 'fillRect', 'strokeRect', 'fill', 'stroke', 'fillText', 'strokeText',
       'drawImage', 'putImageData']);
  const glDrawing = ['clear', 'drawArrays', 'drawElements'];
  noteDrawing(window.WebGLRenderingContext, glDrawing);
  noteDrawing(window.WebGL2RenderingContext,
      [...glDrawing, 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']);
  // Each worker is one address to Sayfoto: asked once when the page is not
  // already waiting for it, answered by its next message, error or end.
  let workers = 0;
  const exchanges = new WeakMap();
  const asked = worker => {
    const exchange = exchanges.get(worker);
    if (!exchange || exchange.waiting) return;
    exchange.waiting = true;
    tell('sayfoto-worker-asked', exchange.id);
  };
  const answered = worker => {
    const exchange = exchanges.get(worker);
    if (!exchange || !exchange.waiting) return;
    exchange.waiting = false;
    tell('sayfoto-worker-answered', exchange.id);
  };
  noteCalls(window.Worker, 'postMessage', asked);
  noteCalls(window.Worker, 'terminate', answered);
  follow('Worker', worker => {
    exchanges.set(worker, { id: `sayfoto-worker:${++workers}`, waiting: false });
    for (const name of ['message', 'messageerror', 'error']) {
      worker.addEventListener(name, () => answered(worker));
    }
    asked(worker);
  });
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
