#!/usr/bin/env python3
"""A TCP proxy on the loopback address that makes a server seem far away:
every chunk of bytes, in either direction, is passed on half a round trip
after it came, in the order it came. It knows nothing of what it carries, so
HTTP, event streams and WebSockets are delayed alike. Setting up a connection
costs nothing extra (the proxy accepts at once); its first bytes pay the
delay as every later ones do.
    bench/corpus/delay_proxy.py LISTEN_PORT TARGET_PORT [ROUND_TRIP_MS]
ROUND_TRIP_MS defaults to 200 (100 ms each way). Listens on 127.0.0.1, so
that both 127.0.0.1 and localhost reach it (as two origins of a page)."""
import queue
import socket
import sys
import threading
import time

CHUNK = 65536


class Connection:
    """One client connection and its connection to the target: two
    directions, each a reader that stamps what it reads and a writer that
    sends it once its time has come."""

    def __init__(self, client, target_port, delay_s):
        self.client = client
        self.delay_s = delay_s
        self.target = socket.create_connection(("127.0.0.1", target_port))
        self.target.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.lock = threading.Lock()
        self.open_directions = 2
        self.ended = False
        for source, destination in ((client, self.target), (self.target, client)):
            chunks = queue.Queue()
            threading.Thread(target=self.read, args=(source, chunks), daemon=True).start()
            threading.Thread(target=self.write, args=(destination, chunks),
                             daemon=True).start()

    def read(self, source, chunks):
        try:
            while True:
                data = source.recv(CHUNK)
                chunks.put((time.monotonic() + self.delay_s, data))
                if not data:
                    return  # the end, passed on in its turn
        except OSError:
            chunks.put((time.monotonic(), None))  # broken: end everything

    def write(self, destination, chunks):
        try:
            while True:
                due, data = chunks.get()
                if data is None:
                    raise OSError("the other side broke off")
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                if not data:
                    destination.shutdown(socket.SHUT_WR)
                    self.direction_done()
                    return
                destination.sendall(data)
        except OSError:
            self.end()

    def direction_done(self):
        with self.lock:
            self.open_directions -= 1
            done = self.open_directions == 0
        if done:
            self.end()

    def end(self):
        with self.lock:
            if self.ended:
                return
            self.ended = True
        for side in (self.client, self.target):
            try:
                side.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            side.close()


def main():
    listen_port, target_port = int(sys.argv[1]), int(sys.argv[2])
    delay_s = (int(sys.argv[3]) if len(sys.argv) > 3 else 200) / 2000
    listener = socket.create_server(("127.0.0.1", listen_port), backlog=128)
    while True:
        client, _ = listener.accept()
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            Connection(client, target_port, delay_s)
        except OSError as error:
            sys.stderr.write(f"no connection to port {target_port}: {error}\n")
            client.close()


if __name__ == "__main__":
    main()
