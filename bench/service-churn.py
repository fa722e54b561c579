#!/usr/bin/env python3
"""Churn against a running stand-in service, for its memory over many connections.

    bench/service-churn.py sockets DATA COUNT [--workers N]
    bench/service-churn.py mixed DATA SECONDS [--workers N]

DATA is the service's data folder (it reads client.conf and service.pid there,
and adds one chat token for the demo parent 3001 to its store). "sockets" opens
and closes COUNT chat sockets on loopback, one after another in each worker: a
third only upgraded, a third logged in, a third logged in and cut (a reset);
"mixed" sends random requests for SECONDS: chat sockets as above, requests of
every site with random paths and fields, broken heads and bodies, and
connections dropped half way. Both print the service's resident memory (VmRSS,
KiB) as they go and at the end, once every connection of theirs has closed.
Work is bounded by its count or its seconds; each connection by a 10 s timeout.
"""
import argparse
import base64
import json
import os
import random
import socket
import sqlite3
import struct
import sys
import time
import uuid
from multiprocessing import Process, Value

TOKEN = "churn-" + uuid.uuid4().hex


def entries(data):
    found = {}
    with open(os.path.join(data, "client.conf")) as conf:
        for line in conf:
            if "=" in line and not line.startswith("#"):
                name, value = line.strip().split("=", 1)
                found[name] = value
    return found


def port_of(url):
    return int(url.rsplit(":", 1)[1].split("/")[0])


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def add_chat_token(data):
    db = sqlite3.connect(os.path.join(data, "service.sqlite"), timeout=30)
    db.execute("INSERT INTO tokens(token, kind, subject, expires_at) VALUES(?, 'chat', 3001, ?)",
               (TOKEN, time.time() + 86400))
    db.commit()
    db.close()


def connect(port, source):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(10)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def reset(s):
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    s.close()


def read_head(s):
    data = b""
    while b"\r\n\r\n" not in data:
        piece = s.recv(4096)
        if not piece:
            break
        data += piece
    return data


def frame(payload, opcode=1):
    mask = os.urandom(4)
    head = bytes([0x80 | opcode])
    if len(payload) < 126:
        head += bytes([0x80 | len(payload)])
    else:
        head += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def chat_socket(port, source, kind):
    """kind 0: upgrade only; 1: login, closing handshake; 2: login, then a reset."""
    s = connect(port, source)
    try:
        key = base64.b64encode(os.urandom(16)).decode()
        s.sendall(("GET /im HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        if not read_head(s).startswith(b"HTTP/1.1 101"):
            return reset(s)
        if kind > 0:
            s.sendall(frame(json.dumps({"action": "login", "token": TOKEN, "from": "iOS"}).encode()))
            s.recv(4096)
        if kind == 2:
            return reset(s)
        s.sendall(frame(struct.pack(">H", 1000), opcode=8))
        s.recv(4096)
        s.close()
    except OSError:
        reset(s)


def random_request(ports, source, rng):
    port = rng.choice(ports)
    s = connect(port, source)
    try:
        choice = rng.random()
        path = "/" + "/".join(rng.choice(["api", "rariro", "im", "files", "x" * rng.randint(1, 300), "%00",
                                           "terminal.do", "getpositions", ".."]) for _ in range(rng.randint(1, 4)))
        fields = "&".join(f"{uuid.uuid4().hex[:rng.randint(1, 12)]}={os.urandom(rng.randint(0, 40)).hex()}"
                          for _ in range(rng.randint(0, 20)))
        if choice < 0.4:
            s.sendall(f"GET {path}?{fields} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
        elif choice < 0.7:
            s.sendall((f"POST {path} HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                       f"Content-Length: {len(fields)}\r\n\r\n{fields}").encode())
        elif choice < 0.85:
            s.sendall(os.urandom(rng.randint(1, 2000)) + b"\r\n\r\n")
        else:
            # A head announcing more than comes, then dropped.
            s.sendall(f"POST {path} HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n{fields}".encode())
            return reset(s)
        s.recv(65536)
        s.close()
    except OSError:
        reset(s)


def worker(index, mode, amount, ports, chat, done):
    rng = random.Random(index)
    source = f"127.0.{1 + index // 200}.{2 + index % 200}"
    end = time.time() + amount if mode == "mixed" else None
    n = 0
    while (n < amount) if mode == "sockets" else (time.time() < end):
        if mode == "sockets" or rng.random() < 0.4:
            chat_socket(chat, source, n % 3)
        else:
            random_request(ports, source, rng)
        n += 1
        with done.get_lock():
            done.value += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["sockets", "mixed"])
    parser.add_argument("data")
    parser.add_argument("amount", type=int)
    parser.add_argument("--workers", type=int, default=4)
    args = parser.parse_args()
    found = entries(args.data)
    pid = int(open(os.path.join(args.data, "service.pid")).read())
    chat = port_of(found["kIMBaseURL"])
    ports = sorted({port_of(v) for k, v in found.items() if v.startswith("http")})
    add_chat_token(args.data)
    print(f"before: {rss_kib(pid)} KiB", flush=True)
    done = Value("q", 0)
    share = args.amount // args.workers if args.mode == "sockets" else args.amount
    workers = [Process(target=worker, args=(i, args.mode, share, ports, chat, done)) for i in range(args.workers)]
    started = time.time()
    for w in workers:
        w.start()
    while any(w.is_alive() for w in workers):
        time.sleep(10)
        print(f"{time.time() - started:7.0f} s  {done.value:9d} done  {rss_kib(pid)} KiB", flush=True)
    for w in workers:
        w.join()
    time.sleep(5)  # the service's ends of the last connections
    print(f"after: {rss_kib(pid)} KiB, {done.value} in {time.time() - started:.0f} s", flush=True)


if __name__ == "__main__":
    sys.exit(main())
