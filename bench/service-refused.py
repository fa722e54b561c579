#!/usr/bin/env python3
"""Refused requests at full speed against a running stand-in service, for its memory.

    bench/service-refused.py DATA SECONDS [--connections N] [--source ADDRESS] [--mix] [--console FILE]

DATA is the service's data folder (it reads client.conf and service.pid there).
From one address (127.0.0.9 unless given) N keep-alive connections (3) each send
the terminal's read command "getnoticenum" in a fresh, sound envelope naming a
token that was never issued, one after another, for SECONDS: every one is
refused for its session. Every 30 s another address signs in as parent01 and
reads its notice count, which must be answered. Prints the service's resident
memory (VmRSS, KiB) each minute, at the end, and once more a minute after the
load stopped; exits with 1 when the other user was not answered.

With --mix each connection sends, in turn, every kind of request a stranger can
have refused and that may make the service write a line: a read naming a token
never issued, an envelope that does not decipher, an unknown command, a wrong
password of a made-up name and of the real account parent03, a position request
whose "sig" does not decipher (with parent02's session, and with none), an
answered read sent twice (the second a replay), and a user-centre command whose
envelope does not decipher. With --console FILE (where the service's standard
error goes) it also counts the lines the service wrote: in all, and the most in
any second.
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


class Peer:
    """A keep-alive connection to one port, opened again when the service closes it."""

    def __init__(self, port, source):
        self.port, self.source, self.s, self.pending = port, source, None, b""

    def exchange(self, request):
        for _ in range(2):
            try:
                if self.s is None:
                    self.s = socket.create_connection(("127.0.0.1", self.port), timeout=10,
                                                      source_address=(self.source, 0))
                    self.pending = b""
                self.s.sendall(request)
                body, self.pending = answer(self.s, self.pending)
                return body
            except OSError:
                if self.s is not None:
                    self.s.close()
                self.s = None
        return b""


def form_post(path, fields):
    body = urllib.parse.urlencode(fields)
    return (f"POST {path} HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            f"Content-Length: {len(body)}\r\n\r\n{body}").encode()


def mixed(index, urls, source, seconds, done, refused):
    """Every kind of refused request from one address in turn, for `seconds`."""
    des = Des(deployment("EXTEND_DES_KEY"))
    terminal = Peer(urls["terminal"][0], source)
    centre = Peer(urls["usercentre"][0], source)
    files = Peer(urls["files"][0], source)
    path, centre_path = urls["terminal"][1], urls["usercentre"][1]
    session = sign_in(urls["terminal"][0], path, "parent02", "123456", "127.0.0.4", index) or "none"
    wrong = hashlib.md5(b"wrong").hexdigest().upper()
    serial = index * 10_000_000
    end = time.time() + seconds

    def read_twice():
        request = command(des, path, "getactcities", "(null)", {}, serial)
        terminal.exchange(request)
        return terminal.exchange(request)

    kinds = [
        lambda: terminal.exchange(command(des, path, "getnoticenum", f"never-issued-{index}", {"v": "1.0"}, serial)),
        lambda: terminal.exchange(form_post(path, {"commandtype": "getnoticenum", "origin": ORIGIN,
                                                   "extend": "00ff" * (serial % 7 + 1)})),
        lambda: terminal.exchange(command(des, path, "nosuchcommand", "(null)", {}, serial)),
        lambda: terminal.exchange(command(des, path, "login2", "(null)",
                                          {"username": f"nobody{serial}", "password": wrong}, serial)),
        lambda: terminal.exchange(command(des, path, "login2", "(null)",
                                          {"username": "parent03", "password": wrong}, serial)),
        lambda: files.exchange(f"GET /api/getpositions?sig=zz{serial} HTTP/1.1\r\nHost: x\r\n"
                               f"X-Session-Token: {session}\r\n\r\n".encode()),
        lambda: files.exchange(b"GET /api/getchildpositions?sig=0123456789abcdef HTTP/1.1\r\nHost: x\r\n\r\n"),
        read_twice,
        lambda: centre.exchange(form_post(centre_path, {"commandtype": "getUserInfo", "origin": ORIGIN,
                                                        "extend": "zz" * (serial % 5 + 1)})),
    ]
    while time.time() < end:
        serial += 1
        body = kinds[serial % len(kinds)]()
        with done.get_lock():
            done.value += 1
        try:
            reply = json.loads(body) if body else {}
        except ValueError:
            reply = {}
        if isinstance(reply, dict) and reply.get("result", reply.get("ret")) in (0, "0"):
            with refused.get_lock():
                refused.value += 1


def sign_in(port, path, name, password, source, serial):
    """A terminal session of `name` (an envelope of its own for each `serial`), "" when refused."""
    des = Des(deployment("EXTEND_DES_KEY"))
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=30, source_address=(source, 0))
        s.sendall(command(des, path, "login2", "(null)",
                          {"username": name, "password": hashlib.md5(password.encode()).hexdigest().upper()},
                          int(time.time()) * 100 + serial))
        body, _ = answer(s, b"")
        s.close()
        return json.loads(body).get("access_token", "")
    except (OSError, ValueError):
        return ""


class Console:
    """The lines a file has gained since it was opened: in all, and the most in one reading."""

    def __init__(self, name):
        self.file = open(name, "rb") if name else None
        if self.file:
            self.file.seek(0, os.SEEK_END)
        self.lines, self.most = 0, 0

    def read(self):
        if self.file:
            gained = self.file.read().count(b"\n")
            self.lines += gained
            self.most = max(self.most, gained)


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
    parser.add_argument("--mix", action="store_true")
    parser.add_argument("--console")
    args = parser.parse_args()
    found = churn.entries(args.data)
    url = urllib.parse.urlsplit(found["kTerminalBaseURL"])
    port, path = url.port, url.path + "/terminal.do"
    centre = urllib.parse.urlsplit(found["kUserCenterBaseURL"])
    urls = {"terminal": (port, path), "usercentre": (centre.port, centre.path),
            "files": (urllib.parse.urlsplit(found["kPositionBaseURL"]).port, "")}
    console = Console(args.console)
    pid = int(open(os.path.join(args.data, "service.pid")).read())
    print(f"before: {churn.rss_kib(pid)} KiB", flush=True)
    done, refused = Value("q", 0), Value("q", 0)
    workers = [Process(target=mixed, args=(i, urls, args.source, args.seconds, done, refused)) if args.mix
               else Process(target=flood, args=(i, port, path, args.source, args.seconds, done, refused))
               for i in range(args.connections)]
    started = time.time()
    for w in workers:
        w.start()
    unanswered, slowest, last_print, last_other = 0, 0.0, started, started
    while any(w.is_alive() for w in workers):
        time.sleep(1)
        console.read()
        if time.time() - last_other >= 30:
            last_other = time.time()
            took = other_user_answered(port, path)
            if took is None:
                unanswered += 1
            else:
                slowest = max(slowest, took)
        if time.time() - last_print >= 60 or not any(w.is_alive() for w in workers):
            last_print = time.time()
            print(f"{time.time() - started:7.0f} s  {done.value:9d} sent  {refused.value:9d} refused  "
                  f"{churn.rss_kib(pid)} KiB  other user: {unanswered} unanswered, slowest {slowest:.2f} s"
                  + (f"  console: {console.lines} lines, at most {console.most} in a second" if args.console
                     else ""), flush=True)
    for w in workers:
        w.join()
    elapsed = time.time() - started
    print(f"after: {churn.rss_kib(pid)} KiB, {done.value} sent ({done.value / elapsed:.0f}/s), "
          f"{refused.value} refused, in {elapsed:.0f} s", flush=True)
    console.read()
    if args.console:
        print(f"console: {console.lines} lines ({console.lines / elapsed:.1f}/s), at most {console.most} "
              "in a second", flush=True)
    time.sleep(60)
    print(f"a minute later: {churn.rss_kib(pid)} KiB", flush=True)
    return 1 if unanswered else 0


if __name__ == "__main__":
    sys.exit(main())
