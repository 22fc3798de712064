// Watches a page's document for Sayfoto, from a script world of the
// program's own: the page's scripts can neither see nor change what it notes.
// Installed before the page's own scripts run, in the page and its frames.
//
// A change counts once the parts of the window changed within the last half
// second add up to a visible share of it: a ticker or a clock does not show
// at thumbnail size, new content does. The head counts only through style
// sheets (a title ticker or a script inserted for data changes nothing one
// sees); nodes added out of sight count for nothing. The arrival of anything
// the page is drawn from counts whole; data a script asked for counts only
// through what the script does with it.
(() => {
  // In a frame of the page's own origin, the frame's finished requests go to
  // the page's watch; a frame of another origin cannot reach it.
  if (window.top !== window) {
    let top = null;
    try { top = window.top.sayfotoWatch; } catch (e) {}
    if (top) {
      new PerformanceObserver(list => {
        for (const entry of list.getEntries()) top.finished.push(entry.name);
      }).observe({ type: 'resource', buffered: true });
    }
    return;
  }
  if (window.sayfotoWatch) return;
  const watch = { stamp: Math.random(), ownNavigations: 0, lastChange: performance.now(),
                  finished: [], createdFor: [innerWidth, innerHeight],
                  createdAt: performance.now(), recent: [], streams: [], sockets: [],
                  workerAsks: {} };
  window.sayfotoWatch = watch;
  const VisibleShare = 0.01, WindowMs = 500, MostMeasured = 32;
  const changed = () => { watch.lastChange = performance.now(); };

  // A page whose scripts have just held it busy for a while (a long task:
  // a diagram being laid out, a document being typeset) is still at work,
  // not still: a reading that waited behind the task would otherwise count
  // the task's time as quiet. Each task is recorded as it ends, before the
  // next one runs; the reading takes the records not yet delivered.
  let busyUntil = -Infinity;
  const noteBusy = entries => {
    for (const task of entries) busyUntil = Math.max(busyUntil, task.startTime + task.duration);
  };
  let busy = null;
  try {
    busy = new PerformanceObserver(list => noteBusy(list.getEntries()));
    busy.observe({ type: 'longtask' });
  } catch (e) {}
  watch.quietMs = () => {
    if (busy) noteBusy(busy.takeRecords());
    return Math.max(0, performance.now() - Math.max(watch.lastChange, busyUntil));
  };

  const visibleArea = rect => {
    const w = Math.min(rect.right, innerWidth) - Math.max(rect.left, 0);
    const h = Math.min(rect.bottom, innerHeight) - Math.max(rect.top, 0);
    return w > 0 && h > 0 ? w * h : 0;
  };
  const areaOf = node => {
    if (node.nodeType === Node.ELEMENT_NODE) return visibleArea(node.getBoundingClientRect());
    if (node.nodeType !== Node.TEXT_NODE) return 0;
    const range = document.createRange();
    range.selectNodeContents(node);
    return visibleArea(range.getBoundingClientRect());
  };
  const isSheet = node => node.nodeName === 'STYLE' ||
      (node.nodeName === 'LINK' && /stylesheet/i.test(node.rel || ''));
  const whole = () => innerWidth * innerHeight;
  // Whether a node is in the body, or in a shadow root of something that is.
  const inBody = node => {
    for (let n = node; n; ) {
      if (document.body.contains(n)) return true;
      const root = n.getRootNode();
      n = root instanceof ShadowRoot ? root.host : null;
    }
    return false;
  };

  // The share of the window one record changed. An element hidden by the
  // change leaves at most its parent's area changed; nodes added count by
  // their own area, so an empty holder added out of sight counts nothing;
  // what was taken away from the body itself is not known by size.
  const changedArea = record => {
    const node = record.target;
    if (!document.body || node === document.documentElement ||
        (node === document.body && record.type === 'attributes')) {
      return whole();
    }
    if (!inBody(node)) {
      const sheets = [...record.addedNodes, ...record.removedNodes].some(isSheet);
      const inSheet = isSheet(node) || (node.parentNode && isSheet(node.parentNode));
      return document.head && document.head.contains(node) && (sheets || inSheet) ? whole() : 0;
    }
    if (record.type === 'childList') {
      let area = 0;
      for (const added of record.addedNodes) area += areaOf(added);
      if (record.removedNodes.length > 0) {
        area += node === document.body ? whole() : areaOf(node);
      }
      return area;
    }
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
    return areaOf(element) || (element.parentElement ? areaOf(element.parentElement) : 0);
  };

  // Adds a change of the given area to those of the last half second.
  const changedBy = area => {
    const now = performance.now();
    watch.recent = watch.recent.filter(c => now - c.at < WindowMs);
    watch.recent.push({ at: now, area });
    const total = watch.recent.reduce((sum, c) => sum + c.area, 0);
    if (total >= VisibleShare * whole()) changed();
  };

  const observed = { subtree: true, childList: true, attributes: true, characterData: true };
  const observer = new MutationObserver(records => {
    for (const record of records) {
      for (const added of record.addedNodes) observeShadows(added);
    }
    if (records.length > MostMeasured) { changed(); return; }
    let area = 0;
    for (const record of records) area += changedArea(record);
    changedBy(area);
  });
  observer.observe(document, observed);
  // Open shadow roots (web components) are watched as the document is: one
  // attached by script is told of by the page's world, one written in the
  // page's markup is found with its host.
  watch.shadowRoots = new Set();
  const observeShadow = root => {
    if (!root || watch.shadowRoots.has(root)) return;
    watch.shadowRoots.add(root);
    observer.observe(root, observed);
    changed();
  };
  const observeShadows = node => {
    if (node.nodeType !== Node.ELEMENT_NODE) return;
    observeShadow(node.shadowRoot);
    if (node.firstElementChild) {
      for (const element of node.querySelectorAll('*')) {
        if (element.shadowRoot) observeShadow(element.shadowRoot);
      }
    }
  };
  document.addEventListener('sayfoto-shadow-root', event => {
    // The root is attached once the page's call returns.
    const host = event.target;
    queueMicrotask(() => observeShadow(host.shadowRoot));
  }, true);

  const dataKinds = new Set(['fetch', 'xmlhttprequest', 'beacon', 'other']);
  new PerformanceObserver(list => {
    for (const entry of list.getEntries()) {
      watch.finished.push(entry.name);
      if (!dataKinds.has(entry.initiatorType)) changed();
    }
  }).observe({ type: 'resource', buffered: true });

  // What the page's own world tells of its connections and canvases (see
  // its notes).
  const note = (name, into) => document.addEventListener(name, event => {
    if (typeof event.detail === 'string') into.push(event.detail);
  }, true);
  note('sayfoto-event-stream', watch.streams);
  note('sayfoto-socket', watch.sockets);
  note('sayfoto-socket-answered', watch.finished);
  // How often the page has been left waiting for each of its workers; each
  // answer is a finished record of the worker's address.
  document.addEventListener('sayfoto-worker-asked', event => {
    if (typeof event.detail !== 'string') return;
    watch.workerAsks[event.detail] = (watch.workerAsks[event.detail] || 0) + 1;
  }, true);
  note('sayfoto-worker-answered', watch.finished);
  // A canvas drawn into counts by its area, as a node changed would.
  document.addEventListener('sayfoto-canvas-drawn', event => changedBy(areaOf(event.target)),
                            true);

  // The program's navigations count as the user's; the page's own as not.
  if (window.navigation) {
    navigation.addEventListener('navigate', event => {
      if (event.userInitiated) watch.ownNavigations++;
    });
  }

  // How soon a refresh moves the page on to another address (a "you are
  // being redirected" page), counted from now; null for none, and for a
  // refresh of the page itself. The delay runs from the page's load.
  watch.refreshDueMs = () => {
    const meta = document.querySelector('meta[http-equiv="refresh" i]');
    const parts = meta && /^\s*(\d+(?:\.\d*)?)\s*(?:[;,]\s*(?:url\s*=\s*)?(['"]?)(.*)\2\s*)?$/i
        .exec(meta.content || '');
    if (!parts || !parts[3]) return null;
    let target;
    try { target = new URL(parts[3].trim(), document.baseURI); } catch (e) { return null; }
    const withoutFragment = url => url.href.replace(/#.*$/, '');
    if (withoutFragment(target) === withoutFragment(new URL(location.href))) return null;
    const loaded = performance.getEntriesByType('navigation')[0];
    const loadedAt = loaded && loaded.loadEventEnd > 0 ? loaded.loadEventEnd : performance.now();
    return Math.max(0, parseFloat(parts[1]) * 1000 - (performance.now() - loadedAt));
  };

  // Whether the page shows nothing but its background: no text, no picture,
  // no control, no frame, no coloured box in sight.
  const Replaced = 'img,svg,canvas,video,iframe,object,embed,input,textarea,select,button';
  const MostBoxes = 400;
  const showsSomething = root => {
    const texts = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let text = texts.nextNode(); text; text = texts.nextNode()) {
      if (text.data.trim() && areaOf(text) > 0) return true;
    }
    for (const element of root.querySelectorAll(Replaced)) {
      if (areaOf(element) > 0) return true;
    }
    const boxes = root.querySelectorAll('*');
    for (let i = 0; i < boxes.length && i < MostBoxes; i++) {
      const style = getComputedStyle(boxes[i]);
      const coloured = style.backgroundImage !== 'none' ||
          !/^(transparent|rgba\(.*, 0\))$/.test(style.backgroundColor);
      if (coloured && areaOf(boxes[i]) > 0) return true;
    }
    return false;
  };
  watch.isBlank = () => {
    if (!document.body) return true;
    if (showsSomething(document.body)) return false;
    for (const root of watch.shadowRoots) {
      if (root.host.isConnected && inBody(root.host) && showsSomething(root)) return false;
    }
    return true;
  };
})();
