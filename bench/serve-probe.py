#!/usr/bin/env python3
"""How long one page's request waits while other connections are held open.

Starts `tavo-serve --port 0`, opens STREAMS event streams and HALF connections that send half a
request, then times GET /api/ui from one more connection (loopback only).

    bench/serve-probe.py build/release/src/app/tavo-serve [STREAMS] [HALF]
"""
import os, socket, subprocess, sys, tempfile, time

program = sys.argv[1]
streams = int(sys.argv[2]) if len(sys.argv) > 2 else 100
half = int(sys.argv[3]) if len(sys.argv) > 3 else 0

with tempfile.TemporaryDirectory() as data:
    server = subprocess.Popen([program, "--port", "0", "--lang", "en", "--data-dir", data],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline().strip().rstrip("/").rsplit(":", 1)[1].split("/")[0])
        host = f"127.0.0.1:{port}"

        def connect():
            s = socket.create_connection(("127.0.0.1", port), timeout=10)
            return s

        held = []
        for _ in range(streams):
            s = connect()
            s.sendall(f"GET /api/events HTTP/1.1\r\nHost: {host}\r\n\r\n".encode())
            held.append(s)
        for _ in range(half):
            s = connect()
            s.sendall(f"GET /api/ui HTTP/1.1\r\nHost: {host}\r\n".encode())
            held.append(s)
        time.sleep(0.5)
        start = time.monotonic()
        s = connect()
        s.settimeout(10)
        s.sendall(f"GET /api/ui HTTP/1.1\r\nHost: {host}\r\nConnection: close\r\n\r\n".encode())
        try:
            answer = s.recv(64)
            status = answer.split(b"\r\n", 1)[0].decode() or "closed"
        except socket.timeout:
            status = "no answer in 10 s"
        elapsed = (time.monotonic() - start) * 1000
        threads = len(os.listdir(f"/proc/{server.pid}/task"))
        print(f"{streams} streams, {half} half-sent: GET /api/ui -> {status} after {elapsed:.1f} ms; "
              f"server threads {threads}")
        for h in held:
            h.close()
    finally:
        server.terminate()
        server.wait()
