#!/usr/bin/env python3
"""Refused requests at full speed against a running stand-in service, for its memory.

    bench/service-refused.py DATA SECONDS [--connections N] [--source ADDRESS]

DATA is the service's data folder (it reads client.conf and service.pid there).
From one address (127.0.0.9 unless given) N keep-alive connections (3) each send
the terminal's read command "getnoticenum" in a fresh, sound envelope naming a
token that was never issued, one after another, for SECONDS: every one is
refused for its session. Every 30 s another address signs in as parent01 and
reads its notice count, which must be answered. Prints the service's resident
memory (VmRSS, KiB) each minute, at the end, and once more a minute after the
load stopped; exits with 1 when the other user was not answered.
"""
import argparse
import ctypes
import ctypes.util
import hashlib
import importlib.util
import json
import os
import socket
import sys
import time
import urllib.parse
from multiprocessing import Process, Value

# The clients' "origin" (ServerConfig's kRequestOrigin).
ORIGIN = "G28R18X6.8.2"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_crypto = ctypes.CDLL(ctypes.util.find_library("crypto"))
# The churn's readers of the data folder and of the service's memory.
_spec = importlib.util.spec_from_file_location("service_churn", os.path.join(ROOT, "bench", "service-churn.py"))
churn = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(churn)


def deployment(name):
    with open(os.path.join(ROOT, "config", "deployment.conf")) as conf:
        for line in conf:
            if line.startswith(name + "="):
                return line.strip().split("=", 1)[1]
    raise SystemExit(f"{name} is not in config/deployment.conf")


class Des:
    """DES-ECB of text padded with blanks to whole blocks, hexadecimal, as the clients encipher."""

    def __init__(self, key):
        self.schedule = ctypes.create_string_buffer(128)
        block = ctypes.create_string_buffer(key.encode()[:8].ljust(8, b"\0"), 8)
        _crypto.DES_set_key_unchecked(block, self.schedule)

    def encipher(self, text):
        data = text.encode()
        data += b" " * (-len(data) % 8)
        out = bytearray()
        result = ctypes.create_string_buffer(8)
        for i in range(0, len(data), 8):
            _crypto.DES_ecb_encrypt(ctypes.create_string_buffer(data[i:i + 8], 8), result, self.schedule, 1)
            out += result.raw
        return out.hex()


def command(des, path, commandtype, token, fields, serial):
    stamp = time.strftime("%Y%m%d%H%M%S", time.localtime())
    form = dict(fields, commandtype=commandtype, origin=ORIGIN,
                extend=des.encipher(f"{token},{stamp},{serial % 999999}"))
    body = urllib.parse.urlencode(form)
    return (f"POST {path} HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            f"Content-Length: {len(body)}\r\n\r\n{body}").encode()


def answer(s, pending):
    """One whole answer from `s` (after what `pending` holds): (body, rest)."""
    while b"\r\n\r\n" not in pending:
        piece = s.recv(65536)
        if not piece:
            raise OSError("closed")
        pending += piece
    head, _, rest = pending.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    while len(rest) < length:
        piece = s.recv(65536)
        if not piece:
            raise OSError("closed")
        rest += piece
    return rest[:length], rest[length:]


def flood(index, port, path, source, seconds, done, refused):
    des = Des(deployment("EXTEND_DES_KEY"))
    end = time.time() + seconds
    serial = index * 10_000_000
    while time.time() < end:
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0))
            pending = b""
            while time.time() < end:
                serial += 1
                s.sendall(command(des, path, "getnoticenum", f"never-issued-{index}", {"v": "1.0"}, serial))
                body, pending = answer(s, pending)
                with done.get_lock():
                    done.value += 1
                if "token过期".encode() in body:
                    with refused.get_lock():
                        refused.value += 1
            s.close()
        except OSError:
            time.sleep(0.1)


def other_user_answered(port, path):
    """parent01 signs in from another address and reads its notice count: the seconds taken, None when refused."""
    des = Des(deployment("EXTEND_DES_KEY"))
    started = time.time()
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=30, source_address=("127.0.0.3", 0))
        s.sendall(command(des, path, "login2", "(null)",
                          {"username": "parent01", "password": hashlib.md5(b"123456").hexdigest().upper()}, int(started)))
        body, pending = answer(s, b"")
        token = json.loads(body).get("access_token", "")
        if not token:
            return None
        s.sendall(command(des, path, "getnoticenum", token, {"v": "1.0"}, int(started) + 1))
        body, _ = answer(s, pending)
        s.close()
        return time.time() - started if json.loads(body).get("result") == 1 else None
    except (OSError, ValueError):
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data")
    parser.add_argument("seconds", type=int)
    parser.add_argument("--connections", type=int, default=3)
    parser.add_argument("--source", default="127.0.0.9")
    args = parser.parse_args()
    url = urllib.parse.urlsplit(churn.entries(args.data)["kTerminalBaseURL"])
    port, path = url.port, url.path + "/terminal.do"
    pid = int(open(os.path.join(args.data, "service.pid")).read())
    print(f"before: {churn.rss_kib(pid)} KiB", flush=True)
    done, refused = Value("q", 0), Value("q", 0)
    workers = [Process(target=flood, args=(i, port, path, args.source, args.seconds, done, refused))
               for i in range(args.connections)]
    started = time.time()
    for w in workers:
        w.start()
    unanswered, slowest, last_print = 0, 0.0, started
    while any(w.is_alive() for w in workers):
        time.sleep(30)
        took = other_user_answered(port, path)
        if took is None:
            unanswered += 1
        else:
            slowest = max(slowest, took)
        if time.time() - last_print >= 60 or not any(w.is_alive() for w in workers):
            last_print = time.time()
            print(f"{time.time() - started:7.0f} s  {done.value:9d} sent  {refused.value:9d} refused  "
                  f"{churn.rss_kib(pid)} KiB  other user: {unanswered} unanswered, slowest {slowest:.2f} s", flush=True)
    for w in workers:
        w.join()
    elapsed = time.time() - started
    print(f"after: {churn.rss_kib(pid)} KiB, {done.value} sent ({done.value / elapsed:.0f}/s), "
          f"{refused.value} refused, in {elapsed:.0f} s", flush=True)
    time.sleep(60)
    print(f"a minute later: {churn.rss_kib(pid)} KiB", flush=True)
    return 1 if unanswered else 0


if __name__ == "__main__":
    sys.exit(main())
