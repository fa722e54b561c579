#!/usr/bin/env python3
"""Attacks on a running stand-in service: what the owner gets, and the service's memory.

    bench/service-attacks.py DATA SECONDS download
    bench/service-attacks.py DATA SECONDS film
    bench/service-attacks.py DATA SECONDS films
    bench/service-attacks.py DATA SECONDS forms
    bench/service-attacks.py DATA SECONDS trickles [--addresses N]
    bench/service-attacks.py DATA SECONDS chat

DATA is the service's data folder (client.conf, service.pid, service.sqlite);
run it under scripts/with-service, which starts the service there and adds
"--server-entries FILE" to the command (taken and passed over here):

    HS_SERVICE_DATA=/tmp/a scripts/with-service build/rel \\
        python3 bench/service-attacks.py /tmp/a 600 film

The stranger guessing parent01's password is bench/service-neighbours.py's
"stranger" mode.

download: parent01's 20 MiB film (written into DATA/files/films/ at the start)
is read at 200 KiB/s from 127.0.0.9, one download after another, each compared
with what is on disk; beside it, every 40 s a reader from 127.0.0.10 reads 1 MiB
of it and stops reading, and one from 127.0.0.11 reads at 1 KiB/s: each must be
cut by the service (the seconds until its end of the connection left
ESTABLISHED are told).

film: parent01, signed in, uploads 100 MiB films at ~2 MiB/s from 127.0.0.9, one
after another, each compared with what the service stored; an anonymous caller
at the same address announces a 64 MiB film and trickles it at 4 KiB/s, opening
another whenever the service ends it.

films: three anonymous addresses (127.0.1.1-3) and parent02 and parent03
(signed in, 127.0.1.4-5) each announce an 85 MiB film and trickle it at 4 KiB/s,
opening another whenever one ends; parent01 uploads 100 MiB films at ~2 MiB/s
as in "film".

forms: 34 addresses (127.0.2.1 onwards) each send 1.9 MiB of an anonymous form
of 8 MiB, then trickle it at 2 KiB/s, opening another whenever one ends; parent01
uploads a 6 MiB photo (a work picture) every 2 s, each compared with what was
stored.

trickles: N addresses (800: 127.1.x.y) each keep one connection trickling an
anonymous form at 2 KiB/s, opened again whenever the service ends it; parent01
uploads a 6 MiB photo and reads the 20 MiB film at full speed twice (a plain
GET, and one naming its session in "access_token", which claims the user), in turn; every
5 s parent02 signs in from an address it never used, which must be answered.

chat: parent01 has two chat devices (A and B) in its class's group and teacher01
one. In rounds: B goes (its socket closed with a closing frame; cut by a reset,
as a program killed with frames unread is; or ended without a closing frame, as
one killed with nothing unread is), teacher01 sends five messages to the group and A one; B comes
back as the same device (the same chat token on a new socket, or, every other
time, a new chat sign-in naming its earlier token as a restarted program
does) and must get the six, once, in order; A must get the teacher's, once,
in order, and never its own. Every third round B is cut by a reset in the
middle of a burst of twenty teacher messages and must still get all of them in
order (what it had read may come again: the repeats are counted apart).

The owner's uploads take the day's bytes (200 MiB a day); the harness gives
every writer its day back (the store's usage_quota rows) before each upload,
so the owner uploads for the whole run. Films and photos the service stored
are removed once compared, to spare the disk.

Prints what the attackers did, what the owner got, and the service's resident
memory (VmRSS, KiB, sampled every half second: at the start, its peak, and at
the end, 5 s after the attack's connections closed; with VmHWM); exits with 1
when the owner lost anything (an upload or download not whole, a sign-in not
answered, a chat message missing, doubled beyond a cut's repeats, or out of
order) or when a stalled reader was not cut.
"""
import argparse
import base64
import hashlib
import importlib.util
import json
import os
import random
import socket
import sqlite3
import struct
import subprocess
import sys
import threading
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KiB, MiB = 1024, 1024 * 1024


def _load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(ROOT, "bench", file))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


neighbours = _load("service_neighbours", "service-neighbours.py")
refused = neighbours.refused_bench
churn = refused.churn
PART_HEAD = {
    "film": b'--b0undary\r\nContent-Disposition: form-data; name="work_file"; filename="film.mov"\r\n'
            b"Content-Type: video/quicktime\r\n\r\n",
    "photo": b'--b0undary\r\nContent-Disposition: form-data; name="work_file"; filename="photo.jpg"\r\n'
             b"Content-Type: image/jpeg\r\n\r\n",
}
TAIL = b"\r\n--b0undary--\r\n"
stop = threading.Event()
lock = threading.Lock()


class Serial:
    """Envelope numbers: no two envelopes of the run alike (the service refuses replays)."""

    def __init__(self):
        self.n = random.randrange(1, 900_000)

    def next(self):
        with lock:
            self.n = self.n % 999_000 + 1
            return self.n


serials = Serial()


class Memory(threading.Thread):
    """The service's VmRSS every half second: start, peak, end."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.start_kib, self.peak_kib, self.last_kib = pid, churn.rss_kib(pid), 0, 0
        self.peak_kib = self.start_kib
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            self.last_kib = churn.rss_kib(self.pid)
            self.peak_kib = max(self.peak_kib, self.last_kib)
            time.sleep(0.5)

    def hwm_kib(self):
        return neighbours.peak_kib(self.pid)


class Service:
    def __init__(self, data):
        self.data = data
        found = churn.entries(data)
        terminal = urllib.parse.urlsplit(found["kTerminalBaseURL"])
        self.terminal, self.terminal_path = terminal.port, terminal.path
        self.files = urllib.parse.urlsplit(found["kPositionBaseURL"]).port
        self.chat = urllib.parse.urlsplit(found["kIMBaseURL"]).port
        self.pid = int(open(os.path.join(data, "service.pid")).read())
        self.des = refused.Des(refused.deployment("EXTEND_DES_KEY"))
        self.event = str(self.query("SELECT MIN(id) FROM act_events")[0][0])

    def query(self, sql, args=()):
        db = sqlite3.connect(os.path.join(self.data, "service.sqlite"), timeout=60)
        try:
            rows = db.execute(sql, args).fetchall()
            db.commit()
            return rows
        finally:
            db.close()

    def give_days_back(self):
        self.query("DELETE FROM usage_quota")

    def sign_in(self, name, source):
        reply = neighbours.login2(self.terminal, self.terminal_path + "/terminal.do", name, "123456", source,
                                  serials.next())
        return reply.get("access_token", "") if reply.get("result") == 1 else ""

    def extend(self, token):
        stamp = time.strftime("%Y%m%d%H%M%S", time.localtime())
        return self.des.encipher(f"{token},{stamp},{serials.next()}")

    def work_path(self, token, title):
        query = urllib.parse.urlencode({"commandtype": "postwork", "event_id": self.event, "work_name": title,
                                        "work_type": "1", "origin": refused.ORIGIN,
                                        "extend": self.extend(token)})
        return f"{self.terminal_path}/terminal.do?{query}"

    def stored_of(self, title):
        rows = self.query("SELECT file FROM act_works WHERE title = ? ORDER BY id DESC LIMIT 1", (title,))
        return os.path.join(self.data, rows[0][0].lstrip("/")) if rows else ""


def connect(port, source, timeout=30, receive_buffer=0):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if receive_buffer:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def upload_head(path, length):
    return (f"POST {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
            f"boundary=b0undary\r\nContent-Length: {length}\r\n\r\n").encode()


def read_reply(s):
    """(status, body) of one answer, (0, b"") when the connection ended first."""
    data = b""
    try:
        while b"\r\n\r\n" not in data:
            piece = s.recv(65536)
            if not piece:
                return 0, b""
            data += piece
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        while len(body) < length:
            piece = s.recv(65536)
            if not piece:
                break
            body += piece
        return int(head.split(b" ")[1]), body
    except (OSError, ValueError, IndexError):
        return 0, b""


def content(kind, size, seed):
    """Chunks of a film or photo of `size` bytes (its type's first bytes, then numbered pieces)."""
    first = b"\0\0\0\x18ftypmp42" if kind == "film" else b"\xff\xd8\xff\xe0"
    block = random.Random(seed).randbytes(64 * KiB)
    sent, n = 0, 0
    while sent < size:
        piece = (first if n == 0 else b"") + struct.pack(">Q", n) + block
        piece = piece[:min(64 * KiB, size - sent)]
        yield piece
        sent += len(piece)
        n += 1


class Tally:
    def __init__(self):
        self.counts = {}

    def add(self, name, n=1):
        with lock:
            self.counts[name] = self.counts.get(name, 0) + n

    def __getitem__(self, name):
        return self.counts.get(name, 0)

    def text(self):
        return ", ".join(f"{k} {v}" for k, v in sorted(self.counts.items()))


tally = Tally()


def owner_upload(svc, token_of, kind, size, rate, source, who="parent01"):
    """One upload of the owner: True when the service answered it taken and stored exactly what was sent."""
    svc.give_days_back()
    token = token_of()
    title = f"{kind}{serials.next()}"
    digest = hashlib.sha256()
    body_length = len(PART_HEAD[kind]) + size + len(TAIL)
    tally.add(f"{who} {kind}s tried")
    try:
        s = connect(svc.terminal, source)
        s.sendall(upload_head(svc.work_path(token, title), body_length) + PART_HEAD[kind])
        started = time.time()
        sent = 0
        for piece in content(kind, size, title):
            s.sendall(piece)
            digest.update(piece)
            sent += len(piece)
            if rate:
                ahead = sent / rate - (time.time() - started)
                if ahead > 0:
                    time.sleep(ahead)
        s.sendall(TAIL)
        status, body = read_reply(s)
        s.close()
    except OSError as error:
        tally.add(f"{who} {kind}s failed ({error.__class__.__name__})")
        return False
    try:
        desc = json.loads(body).get("desc", "")
    except ValueError:
        desc = ""
    if status != 200 or desc != "上传成功":
        tally.add(f"{who} {kind}s refused ({status} {desc or body[:60]!r})")
        return False
    stored = svc.stored_of(title)
    whole = False
    if stored and os.path.exists(stored):
        with open(stored, "rb") as f:
            whole = hashlib.file_digest(f, "sha256").digest() == digest.digest()
        os.remove(stored)
    tally.add(f"{who} {kind}s arrived whole" if whole else f"{who} {kind}s stored wrong")
    if whole:
        tally.add(f"{who} bytes arrived whole", size)
    return whole


class Holder(threading.Thread):
    """An attacker's connection that announces a body and trickles it, opened again when it ends."""

    def __init__(self, svc, source, name, head, first, rate, token_of=None):
        super().__init__(daemon=True)
        self.svc, self.source, self.name, self.head, self.first, self.rate = svc, source, name, head, first, rate
        self.token_of = token_of

    def run(self):
        while not stop.is_set():
            try:
                s = connect(self.svc.terminal, self.source)
                head = self.head(self.token_of() if self.token_of else None)
                s.sendall(head + b"\0\0\0\x18ftypmp42" + b"x" * (self.first - 12))
                tally.add(f"{self.name}: opened")
                ended = ""
                while not stop.is_set() and not ended:
                    s.settimeout(5)
                    s.sendall(b"t" * int(self.rate))
                    s.settimeout(1.0)  # a second between pieces, or the service's answer
                    try:
                        got = s.recv(4096)
                        ended = f"answered {got.split(b' ')[1].decode(errors='replace')}" if got else "ended"
                    except socket.timeout:
                        pass
                if ended:
                    tally.add(f"{self.name}: {ended}")
                    time.sleep(0.2)
                s.close()
            except OSError as error:
                tally.add(f"{self.name}: cut ({error.__class__.__name__})")
                time.sleep(0.2)


def anonymous_film_head(svc, length):
    """The head of a film announced without an envelope (anonymous), and its part's head."""
    return lambda token: upload_head(f"{svc.terminal_path}/terminal.do",
                                     len(PART_HEAD["film"]) + length + len(TAIL)) + PART_HEAD["film"]


def form_head(svc, length):
    return lambda token: (f"POST {svc.terminal_path}/terminal.do HTTP/1.1\r\nHost: x\r\nContent-Type: "
                          f"application/x-www-form-urlencoded\r\nContent-Length: {length}\r\n\r\npad=").encode()


def fresh_token(svc, name, source):
    """A function giving `name`'s service token, signing in again when it is an hour old."""
    held = {"token": "", "at": 0.0}

    def token():
        if not held["token"] or time.time() - held["at"] > 3600:
            held["token"], held["at"] = svc.sign_in(name, source), time.time()
            tally.add(f"{name} signed in" if held["token"] else f"{name} sign-in refused")
        return held["token"]
    return token


def owner_loop(svc, plan, source="127.0.0.9"):
    token_of = fresh_token(svc, "parent01", source)
    while not stop.is_set():
        for step in plan:
            if stop.is_set():
                break
            step(token_of)


def download(svc, source, path, size, digest, rate=0, who="parent01"):
    tally.add(f"{who} downloads tried")
    try:
        s = connect(svc.files, source, receive_buffer=64 * KiB)
        s.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n".encode())
        data = b""
        while b"\r\n\r\n" not in data:
            piece = s.recv(65536)
            if not piece:
                raise OSError(f"closed before the head ({len(data)} bytes)")
            data += piece
        head, _, body = data.partition(b"\r\n\r\n")
        got = hashlib.sha256(body)
        count, started = len(body), time.time()
        while True:
            piece = s.recv(16 * KiB)
            if not piece:
                break
            got.update(piece)
            count += len(piece)
            if rate:
                ahead = count / rate - (time.time() - started)
                if ahead > 0:
                    time.sleep(ahead)
        s.close()
    except OSError as error:
        tally.add(f"{who} downloads failed ({error.__class__.__name__} {error})")
        return False
    whole = count == size and got.digest() == digest and head.startswith(b"HTTP/1.1 200")
    tally.add(f"{who} downloads arrived whole" if whole else f"{who} downloads not whole")
    if whole:
        tally.add(f"{who} bytes arrived whole", size)
    return whole


def server_side_established(port, client):
    """Whether the service's end of the connection from `client` (address, port) is still established."""
    out = subprocess.run(["ss", "-Htn", "state", "established",
                          f"( sport = :{port} and dst {client[0]}:{client[1]} )"],
                         capture_output=True, text=True).stdout
    return bool(out.strip())


def slow_reader(svc, source, path, size, first, rate, name, cuts):
    """Reads `first` bytes, then `rate` bytes a second (0: none): the seconds until the service ended it."""
    try:
        s = connect(svc.files, source, receive_buffer=16 * KiB)
        s.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
        got = 0
        while got < first:
            piece = s.recv(min(65536, first - got))
            if not piece:
                break
            got += len(piece)
        client = s.getsockname()
        started = time.time()
        s.setblocking(False)
        while time.time() - started < 120 and not stop.is_set():
            if not server_side_established(svc.files, client):
                took = time.time() - started
                cuts.append(took)
                tally.add(f"{name}: cut")
                s.close()
                return took
            if rate:
                try:
                    got += len(s.recv(rate // 2))
                except BlockingIOError:
                    pass
            time.sleep(0.5)
        tally.add(f"{name}: not cut in 120 s" if time.time() - started >= 120 else f"{name}: ended with the run")
        s.close()
    except OSError:
        tally.add(f"{name}: failed")
    return None


def write_film(svc, size):
    folder = os.path.join(svc.data, "files", "films")
    os.makedirs(folder, exist_ok=True)
    digest = hashlib.sha256()
    with open(os.path.join(folder, "owner.mp4"), "wb") as f:
        for piece in content("film", size, "owner"):
            f.write(piece)
            digest.update(piece)
    return "/files/films/owner.mp4", digest.digest()


class Trickles(threading.Thread):
    """N connections from N addresses, each trickling an anonymous form, opened again when ended."""

    def __init__(self, svc, addresses, rate):
        super().__init__(daemon=True)
        self.svc, self.addresses, self.rate = svc, addresses, rate
        self.open_now = 0

    def open(self, n):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind((f"127.1.{n // 250}.{1 + n % 250}", 0))
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", self.svc.terminal))
        return {"s": s, "head": form_head(self.svc, 8 * MiB - 1)(None), "started": False}

    def run(self):
        held = [self.open(n) for n in range(self.addresses)]
        tally.add("trickles: opened", self.addresses)
        while not stop.is_set():
            tick = time.time()
            open_now = 0
            for n, h in enumerate(held):
                try:
                    if h["s"].recv(4096, socket.MSG_DONTWAIT) == b"":
                        raise OSError("ended")
                    raise OSError("answered")
                except BlockingIOError:
                    pass
                except OSError:
                    h["s"].close()
                    tally.add("trickles: ended by the service")
                    held[n] = self.open(n)
                    tally.add("trickles: opened")
                    continue
                try:
                    h["s"].send(h["head"] if not h["started"] else b"a" * self.rate)
                    h["started"] = True
                    open_now += 1
                except BlockingIOError:
                    open_now += h["started"]
                except OSError:
                    pass
            self.open_now = open_now
            time.sleep(max(0.0, 1 - (time.time() - tick)))
        for h in held:
            h["s"].close()


# The chat.

class ChatSocket:
    """A web socket of the chat that answers every Ping as its reading reaches it."""

    def __init__(self, svc, token, source):
        self.s = connect(svc.chat, source)
        self.s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        self.s.sendall(("GET /im HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        self.pending = b""
        while b"\r\n\r\n" not in self.pending:
            piece = self.s.recv(4096)
            if not piece:
                raise OSError("closed at the handshake")
            self.pending += piece
        head, _, self.pending = self.pending.partition(b"\r\n\r\n")
        if not head.startswith(b"HTTP/1.1 101"):
            raise OSError("no upgrade")
        self.send({"action": "login", "token": token, "from": "iOS"})
        reply = self.frame(10)
        if not reply or reply.get("type") != "auth-success":
            raise OSError(f"login answered {reply}")

    def raw(self, payload, opcode):
        self.s.sendall(churn.frame(payload, opcode))

    def send(self, frame):
        self.raw(json.dumps(frame, ensure_ascii=False).encode(), 1)

    def _need(self, n, deadline):
        while len(self.pending) < n:
            self.s.settimeout(max(0.01, deadline - time.time()))
            piece = self.s.recv(65536)
            if not piece:
                raise OSError("closed")
            self.pending += piece

    def frame(self, seconds):
        """The next text frame as JSON (Pings answered on the way), None when none came in time."""
        deadline = time.time() + seconds
        try:
            while True:
                self._need(2, deadline)
                opcode, length = self.pending[0] & 0x0F, self.pending[1] & 0x7F
                at = 2
                if length == 126:
                    self._need(4, deadline)
                    length, at = struct.unpack(">H", self.pending[2:4])[0], 4
                elif length == 127:
                    self._need(10, deadline)
                    length, at = struct.unpack(">Q", self.pending[2:10])[0], 10
                self._need(at + length, deadline)
                payload, self.pending = self.pending[at:at + length], self.pending[at + length:]
                if opcode == 9:
                    self.raw(payload, 10)
                elif opcode == 8:
                    raise OSError("closed by the service")
                elif opcode == 1:
                    return json.loads(payload)
        except socket.timeout:
            return None

    def close(self):
        try:
            self.raw(struct.pack(">H", 1000), 8)
            self.s.close()
        except OSError:
            pass

    def kill(self):
        """As a program killed with frames unread: its kernel resets the connection."""
        self.s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.s.close()

    def drop(self):
        """As a program killed with nothing unread: its kernel ends the connection, no closing frame."""
        self.s.close()


def chat_sign_in(svc, service_token, userid, former=""):
    fields = {"userid": userid, "token": service_token}
    if former:
        fields["device"] = former
    body = urllib.parse.urlencode(fields)
    s = connect(svc.chat, "127.0.0.9")
    s.sendall((f"POST /api/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
               f"application/x-www-form-urlencoded\r\nContent-Length: {len(body)}\r\n\r\n{body}").encode())
    status, reply = read_reply(s)
    s.close()
    return json.loads(reply).get("token", "") if status == 200 else ""


def chat_run(svc, seconds):
    parent = svc.sign_in("parent01", "127.0.0.9")
    teacher_session = svc.sign_in("teacher01", "127.0.0.8")
    tokens = {"A": chat_sign_in(svc, parent, "parent01"), "B": chat_sign_in(svc, parent, "parent01")}
    teacher_token = chat_sign_in(svc, teacher_session, "teacher01")
    group = svc.query("SELECT id FROM chat_groups WHERE class_id = "
                      "(SELECT class_id FROM children WHERE parent_id = 3001 LIMIT 1) ORDER BY id LIMIT 1")[0][0]
    sockets = {k: ChatSocket(svc, t, "127.0.0.9") for k, t in tokens.items()}
    teacher = ChatSocket(svc, teacher_token, "127.0.0.8")
    got = {"A": [], "B": []}
    failed = []

    def drain(name, seconds_quiet=1.0):
        while True:
            frame = sockets[name].frame(seconds_quiet)
            if frame is None:
                return
            if frame.get("type") == "message" and str(frame.get("content", "")).startswith("#"):
                got[name].append(frame["content"])
            elif frame.get("type") == "send-failed":
                failed.append(frame)

    def send(sock, text, n):
        sock.send({"action": "send", "to": {"type": "group", "id": str(group)}, "content": text,
                   "msg_type": "group", "content_type": "text", "usertype": "parent", "msg_id": str(n)})

    def teacher_drain():
        while True:
            frame = teacher.frame(0.05)
            if frame is None:
                return
            if frame.get("type") == "send-failed":
                failed.append(frame)

    drain("A")
    drain("B")
    got = {"A": [], "B": []}
    expected = {"A": [], "B": []}
    end, round_ = time.time() + seconds, 0
    problems = []
    while time.time() < end:
        round_ += 1
        if round_ % 3 == 0:
            how = "killed in a burst"
            batch = [f"#T{round_}.{i}" for i in range(20)]
            expected["A"] += batch
            expected["B"] += batch
            for i, text in enumerate(batch):
                send(teacher, text, round_ * 100 + i)
                if i == 8:
                    drain("B", 0.3)
                    sockets["B"].kill()
                time.sleep(1.0)  # the teacher's write rate: a message a second
            teacher_drain()
        else:
            how = ("closed", "killed", "dropped")[(round_ - round_ // 3) % 3]
            if how == "closed":
                sockets["B"].close()
            elif how == "killed":
                sockets["B"].kill()
            else:
                sockets["B"].drop()
            batch = [f"#T{round_}.{i}" for i in range(5)]
            for i, text in enumerate(batch):
                send(teacher, text, round_ * 100 + i)
                time.sleep(1.0)
            teacher_drain()
            mine = f"#A{round_}"
            send(sockets["A"], mine, round_ * 100 + 50)
            expected["A"] += batch
            expected["B"] += batch + [mine]
            time.sleep(0.5)
        tally.add(f"chat: B {how}")
        # B comes back as the same device: its token on a new socket, or a new
        # sign-in naming it, as a program started again.
        if round_ % 4 == 2:
            former = tokens["B"]
            tokens["B"] = chat_sign_in(svc, parent, "parent01", former)
            tally.add("chat: B signed in anew naming its token" if tokens["B"] else "chat: B's sign-in refused")
        sockets["B"] = ChatSocket(svc, tokens["B"], "127.0.0.9")
        drain("B", 2.0)
        drain("A", 2.0)
        # What B had read before a cut may come again (at most the window): passed
        # over here, and counted by how B went.
        seen, kept = set(), []
        for text in got["B"]:
            if text in seen:
                tally.add(f"chat: repeats to B after it was {how}")
                continue
            seen.add(text)
            kept.append(text)
        got["B"] = kept
        for name in ("A", "B"):
            if got[name] != expected[name]:
                problems.append(f"round {round_} (B {how}): {name} got {got[name][-30:]} "
                                f"expected {expected[name][-30:]}")
                got[name] = list(expected[name])  # judged; the next round starts even
        tally.add("chat: rounds")
    for name in ("A", "B"):
        tally.add(f"chat: messages {name} got once and in order", len(expected[name]))
    for sock in list(sockets.values()) + [teacher]:
        sock.close()
    return problems, failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data")
    parser.add_argument("seconds", type=int)
    parser.add_argument("mode", choices=["download", "film", "films", "forms", "trickles", "chat"])
    parser.add_argument("--addresses", type=int, default=800)
    parser.add_argument("--server-entries", help="added by scripts/with-service; not used")
    args = parser.parse_args()
    svc = Service(args.data)
    memory = Memory(svc.pid)
    memory.start()
    print(f"start: {memory.start_kib} KiB", flush=True)
    lost = 0
    threads = []
    extra = ""
    if args.mode == "download":
        path, digest = write_film(svc, 20 * MiB)
        cuts = {"stalled": [], "crawling": []}

        def owner():
            while not stop.is_set():
                download(svc, "127.0.0.9", path, 20 * MiB, digest, rate=200 * KiB)

        def prober():
            while not stop.is_set():
                both = [threading.Thread(target=slow_reader, args=(svc, "127.0.0.10", path, 20 * MiB, MiB, 0,
                                                                   "stalled reader", cuts["stalled"])),
                        threading.Thread(target=slow_reader, args=(svc, "127.0.0.11", path, 20 * MiB, MiB, KiB,
                                                                   "reader at 1 KiB/s", cuts["crawling"]))]
                for t in both:
                    t.start()
                for t in both:
                    t.join()
                stop.wait(10)
        threads = [threading.Thread(target=owner), threading.Thread(target=prober)]

        def summary():
            return " ".join(f"{k} cut after {min(v):.0f}-{max(v):.0f} s ({len(v)})" for k, v in cuts.items() if v)
    elif args.mode in ("film", "films"):
        plan = [lambda token_of: owner_upload(svc, token_of, "film", 100 * MiB, 2 * MiB, "127.0.0.9")]
        threads = [threading.Thread(target=owner_loop, args=(svc, plan))]
        if args.mode == "film":
            threads.append(Holder(svc, "127.0.0.9", "anonymous 64 MiB film at the owner's address",
                                  anonymous_film_head(svc, 64 * MiB), 64 * KiB, 4 * KiB))
        else:
            for n in (1, 2, 3):
                threads.append(Holder(svc, f"127.0.1.{n}", f"anonymous 85 MiB film from 127.0.1.{n}",
                                      anonymous_film_head(svc, 85 * MiB), 64 * KiB, 4 * KiB))
            for n, name in ((4, "parent02"), (5, "parent03")):
                token_of = fresh_token(svc, name, f"127.0.1.{n}")

                def head(token, name=name):
                    return upload_head(svc.work_path(token, f"{name}{serials.next()}"),
                                       len(PART_HEAD["film"]) + 85 * MiB + len(TAIL)) + PART_HEAD["film"]
                threads.append(Holder(svc, f"127.0.1.{n}", f"{name}'s 85 MiB film", head, 64 * KiB, 4 * KiB,
                                      token_of))
        summary = lambda: ""  # noqa: E731
    elif args.mode == "forms":
        def photo(token_of):
            owner_upload(svc, token_of, "photo", 6 * MiB, 0, "127.0.0.9")
            stop.wait(2)
        threads = [threading.Thread(target=owner_loop, args=(svc, [photo]))]
        for n in range(34):
            threads.append(Holder(svc, f"127.0.2.{n + 1}", "anonymous forms of 1.9 MiB",
                                  form_head(svc, 8 * MiB - 1), int(1.9 * MiB) - 4, 2 * KiB))
        summary = lambda: ""  # noqa: E731
    else:
        path = digest = None
        if args.mode == "trickles":
            path, digest = write_film(svc, 20 * MiB)
            trickles = Trickles(svc, args.addresses, 2 * KiB)
            plan = [lambda token_of: owner_upload(svc, token_of, "photo", 6 * MiB, 0, "127.0.0.9"),
                    lambda token_of: download(svc, "127.0.0.9", path, 20 * MiB, digest, who="parent01 (plain)"),
                    lambda token_of: download(svc, "127.0.0.9", f"{path}?access_token={token_of()}", 20 * MiB,
                                              digest, who="parent01 (its token)"),
                    lambda token_of: stop.wait(1)]  # the owner's write rate: a write a second
            signins = {"asked": 0, "answered": 0}

            def signer():
                n = 0
                while not stop.wait(5):
                    n += 1
                    signins["asked"] += 1
                    signins["answered"] += bool(svc.sign_in("parent02", f"127.0.3.{n % 250 + 1}"))
            threads = [trickles, threading.Thread(target=owner_loop, args=(svc, plan)),
                       threading.Thread(target=signer)]

            def summary():
                return (f"trickles open {trickles.open_now}; parent02 sign-ins answered "
                        f"{signins['answered']}/{signins['asked']}")
        else:
            summary = lambda: ""  # noqa: E731
    started = time.time()
    for t in threads:
        t.start()
    if args.mode == "chat":
        problems, failed = chat_run(svc, args.seconds)
        for p in problems:
            print("LOST OR MISORDERED:", p, flush=True)
        extra = f"chat: {len(problems)} rounds wrong, {len(failed)} send-failed"
        lost += len(problems)
    else:
        last = started
        while time.time() - started < args.seconds:
            time.sleep(1)
            if time.time() - last >= 60:
                last = time.time()
                print(f"{last - started:5.0f} s  {memory.last_kib} KiB (peak {memory.peak_kib})  {tally.text()}  "
                      f"{summary()}", flush=True)
        extra = summary()
    stop.set()
    for t in threads:
        t.join(timeout=150)
    time.sleep(5)
    memory.done.set()
    memory.join()
    end_kib = churn.rss_kib(svc.pid)
    print(f"after {time.time() - started:.0f} s: {tally.text()}", flush=True)
    if extra:
        print(extra, flush=True)
    print(f"memory: start {memory.start_kib} KiB, peak {memory.peak_kib} KiB (VmHWM {memory.hwm_kib()}), "
          f"end {end_kib} KiB", flush=True)
    for name, n in tally.counts.items():
        if any(word in name for word in ("not whole", "stored wrong", "refused", "failed", "not cut")) \
                and name.startswith(("parent01", "stalled", "reader")):
            lost += n
    if args.mode == "trickles" and signins["answered"] != signins["asked"]:
        lost += 1
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
