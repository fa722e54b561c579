#!/usr/bin/env python3
"""What one caller costs a running stand-in service, and whether its neighbours are answered.

    bench/service-neighbours.py DATA SECONDS reads [--connections N]
    bench/service-neighbours.py DATA SECONDS madeup [--addresses N] [--connections N]
    bench/service-neighbours.py DATA SECONDS flood [--connections N]
    bench/service-neighbours.py DATA SECONDS victim --console FILE [--addresses N] [--connections N]
    bench/service-neighbours.py DATA SECONDS stranger [--addresses N]
    bench/service-neighbours.py DATA SECONDS tokens
    bench/service-neighbours.py DATA SECONDS devices

DATA is the service's data folder (client.conf, service.pid, service.holdings).

reads: parent01, signed in, reads its notice count ("getnoticenum") at full
speed over N keep-alive connections (3) from 127.0.0.5; every 10 s parent02
reads from the same address, and must be answered.

madeup: wrong passwords of a new 64-byte made-up name, each from the next of
N addresses (10,000: 127.10.0.0 onwards), over N connections; every 10 s
parent01 signs in with its right password from one of those addresses and
reads, and must be answered.

flood: one address (127.0.0.7) sends answered anonymous reads ("getactcities")
over N connections; every 2 s a parent of that address (parent01, parent02,
parent03 in turn) signs in with its right password from it and reads, and must
be answered. The sign-in's envelope carries the number the flood's first
connection sent last, in the same second where the clock allows: another
request with a flood's stamp and number, which must not be refused as a repeat
("重复的请求,请重试"; the repeats are counted).

tokens: the 32-token probe, in rounds of at least 2 s. parent03's phone signs in from its home
(127.0.0.9) and keeps its phone token; whoever else knows the password signs
in 32 times beside it (no token: 32 tokens made), then the phone signs in with
its token and changes the
password ("setpwd", 123456 and 654321 in turn); then the 32 old tokens guess
five wrong passwords each from an address never used (127.61.r.1), and the
phone signs in with the new password and its token from another new address,
which must be answered. Tells how many guesses were judged and held, and the
account's kept tokens (phone_tokens) after each change.

devices: parent01 has two phones (sessions from 127.0.0.9 and 127.0.0.10),
each with its chat place; every 2 s one of them signs in to the chat again as
a screen does, naming its place, and every 60 s a phone signs out of the chat
("api/logout") and signs in again naming its place: the chat sign-ins must be
answered, and parent01 must keep two device rows (chat_devices) throughout.

victim: junk envelopes (that do not decipher) each from the next of N addresses
(20,000: 127.20.0.0 onwards) over N connections, while once a second a wrong
password of parent03 comes from 127.0.0.8; FILE is where the service's standard
error goes, and the lines naming parent03's account are counted: the victim
must be named (exits with 1 when it never is).

stranger: parent01 signs in once from its home address (127.0.0.9) and keeps
the phone token the service hands back; strangers send wrong passwords for
parent01, one each time their wait ends, from that same address and from N
other addresses (0: 127.40.0.0 onwards); every 15 s parent01 signs in with its
token (from home, and every other time from an address it never used, as on
mobile data) and reads, and must be answered (--without-token: as a client
that keeps none). Tells how often the strangers
were judged and held, and the longest wait they were told.

Prints each minute and at the end: requests sent, answered and refused, the
service's resident memory (VmRSS, KiB; its peak, VmHWM, at the end) and what it keeps (service.holdings:
envelopes, their bytes, guess keys, console subjects); exits with 1 when a
neighbour was not answered.
"""
import argparse
import hashlib
import importlib.util
import json
import os
import signal
import sys
import time
import urllib.parse
from multiprocessing import Process, Value

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(ROOT, "bench", file))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


refused_bench = _load("service_refused", "service-refused.py")
churn = refused_bench.churn
Des, command, Peer, sign_in = refused_bench.Des, refused_bench.command, refused_bench.Peer, refused_bench.sign_in
RIGHT = hashlib.md5(b"123456").hexdigest().upper()
WRONG = hashlib.md5(b"wrong").hexdigest().upper()


def result(body):
    try:
        reply = json.loads(body) if body else {}
    except ValueError:
        return None
    return reply.get("result") if isinstance(reply, dict) else None


# Each worker numbers its envelopes from index * 333,333: an envelope is its
# token, its second and its number modulo 999,999, so workers sending in the
# same second never repeat one another's (which the service refuses as replays).


def count(counters, body):
    sent, answered = counters
    with sent.get_lock():
        sent.value += 1
    if result(body) == 1:
        with answered.get_lock():
            answered.value += 1


def reads(index, port, path, seconds, counters, token):
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    peer = Peer(port, "127.0.0.5")
    serial, end = index * 333_333, time.time() + seconds
    while time.time() < end:
        serial += 1
        count(counters, peer.exchange(command(des, path, "getnoticenum", token, {"v": "1.0"}, serial)))


def madeup(index, port, path, seconds, counters, addresses, connections):
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    serial, end, n = index * 333_333, time.time() + seconds, index
    while time.time() < end:
        serial += 1
        n += connections
        address = f"127.10.{(n % addresses) // 256}.{(n % addresses) % 256}"
        name = f"{serial:064d}"
        count(counters, Peer(port, address).exchange(
            command(des, path, "login2", "(null)", {"username": name, "password": WRONG}, serial)))


def flood(index, port, path, seconds, counters, last=None):
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    peer = Peer(port, "127.0.0.7")
    serial, end = index * 333_333, time.time() + seconds
    while time.time() < end:
        serial += 1
        count(counters, peer.exchange(command(des, path, "getactcities", "(null)", {}, serial)))
        if last is not None:
            last.value = serial


def junk(index, port, path, seconds, counters, addresses, connections):
    serial, end, n = index * 333_333, time.time() + seconds, index
    while time.time() < end:
        serial += 1
        n += connections
        address = f"127.20.{(n % addresses) // 256}.{(n % addresses) % 256}"
        count(counters, Peer(port, address).exchange(refused_bench.form_post(
            path, {"commandtype": "getnoticenum", "origin": refused_bench.ORIGIN, "extend": f"zz{serial}"})))


def victim_tried(port, path, serial):
    """A wrong password of parent03 from the victim's address: whether it was refused."""
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    body = Peer(port, "127.0.0.8").exchange(
        command(des, path, "login2", "(null)", {"username": "parent03", "password": WRONG}, serial))
    return result(body) not in (None, 1)


def login2(port, path, name, password, source, serial, phone=""):
    """A "login2" of `name` from `source`, naming the phone by `phone`: the reply (a dict)."""
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    fields = {"username": name, "password": hashlib.md5(password.encode()).hexdigest().upper()}
    if phone:
        fields["phone_token"] = phone
    try:
        body = Peer(port, source).exchange(command(des, path, "login2", "(null)", fields, serial))
        reply = json.loads(body) if body else {}
    except ValueError:
        reply = {}
    return reply if isinstance(reply, dict) else {}


def told_wait(reply):
    """The seconds a refusal says to wait, 0 when the attempt was judged."""
    desc = str(reply.get("desc", ""))
    if "秒后再试" not in desc or "请" not in desc:
        return 0
    return int("".join(c for c in desc.split("请", 1)[1] if c.isdigit()) or 0)


def strangers(index, port, path, seconds, counters, sources, judged, held, longest):
    """Wrong passwords of parent01 from each of `sources`, each as soon as its wait has ended."""
    serial, end = index * 333_333, time.time() + seconds
    due = {source: 0.0 for source in sources}
    while time.time() < end:
        source = min(due, key=due.get)
        now = time.time()
        if due[source] > now:
            time.sleep(max(0.0, min(due[source], end) - now))
            continue
        serial += 1
        reply = login2(port, path, "parent01", f"guess{serial}", source, serial)
        with counters[0].get_lock():
            counters[0].value += 1
        wait = told_wait(reply)
        counter = held if wait else judged
        with counter.get_lock():
            counter.value += 1
        with longest.get_lock():
            longest.value = max(longest.value, wait)
        due[source] = time.time() + wait


def setpwd(port, path, token, old, new, phone, source, serial):
    """"setpwd" of the session `token` from `source`, naming the phone: the reply (a dict)."""
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    fields = {"original_pwd": des.encipher(old), "new_pwd": des.encipher(new), "flag": "0", "phone_token": phone}
    try:
        body = Peer(port, source).exchange(command(des, path, "setpwd", token, fields, serial))
        reply = json.loads(body) if body else {}
    except ValueError:
        reply = {}
    return reply if isinstance(reply, dict) else {}


def store_count(data, sql):
    """One number from the service's store, read without writing."""
    import sqlite3
    try:
        db = sqlite3.connect(f"file:{os.path.join(data, 'service.sqlite')}?mode=ro", uri=True, timeout=10)
        value = db.execute(sql).fetchone()[0]
        db.close()
        return value
    except sqlite3.Error:
        return -1


def tokens_run(data, port, path, seconds, salt):
    """The 32-token probe in rounds: (rounds, judged, held, owner answered, rounds, kept tokens after each)."""
    end, serial = time.time() + seconds, salt
    first = login2(port, path, "parent03", "123456", "127.0.0.9", serial)
    phone = str(first.get("phone_token", ""))
    passwords = ["123456", "654321"]
    rounds = judged = held = owner_ok = made = 0
    kept_after = []
    while time.time() < end and phone:
        # A round every 2 s: a password change is a write of the owner's, held to its rate (one a second).
        round_start = time.time()
        current, new = passwords[rounds % 2], passwords[(rounds + 1) % 2]
        serial += 1000
        stolen = []
        for i in range(32):
            reply = login2(port, path, "parent03", current, "127.0.0.9", serial + 1 + i)
            if reply.get("result") == 1 and reply.get("phone_token"):
                stolen.append(reply["phone_token"])
        made += len(stolen)
        # The phone's session of now (an account keeps its newest 32 sessions).
        own = login2(port, path, "parent03", current, "127.0.0.9", serial, phone)
        session = own.get("access_token", "") if own.get("result") == 1 else ""
        change = setpwd(port, path, session, current, new, phone, "127.0.0.9", serial + 40)
        if change.get("result") != 1:
            print(f"        round {rounds}: the password change was refused: {change}", flush=True)
            break
        kept_after.append(store_count(data, "SELECT COUNT(*) FROM phone_tokens WHERE account = 'user:3003'"))
        source = f"127.61.{rounds % 256}.1"
        for i, token in enumerate(stolen):
            for j in range(5):
                reply = login2(port, path, "parent03", f"guess{serial}{i}{j}", source, serial + 100 + 5 * i + j,
                               token)
                if told_wait(reply):
                    held += 1
                else:
                    judged += 1
        back = login2(port, path, "parent03", new, f"127.62.{rounds % 256}.1", serial + 400, phone)
        owner_ok += back.get("result") == 1
        rounds += 1
        time.sleep(max(0.0, min(round_start + 2 - time.time(), end - time.time())))
        print(f"        round {rounds}: {len(stolen)} tokens made, {kept_after[-1]} kept after the change, "
              f"guesses so far {judged} judged, {held} held, owner signed in {owner_ok}/{rounds}", flush=True)
    # Left as it was found.
    if rounds % 2:
        own = login2(port, path, "parent03", "654321", "127.0.0.9", serial + 900, phone)
        setpwd(port, path, own.get("access_token", ""), "654321", "123456", phone, "127.0.0.9", serial + 901)
    return rounds, judged, held, owner_ok, made, kept_after


def chat_login(chat_port, session, userid, place, source):
    """A chat sign-in ("api/login") naming `place`: the chat token, "" when refused."""
    fields = {"userid": userid, "token": session, "v": "1.0", "apnstoken": ""}
    if place:
        fields["device"] = place
    return chat_post(chat_port, "/api/login", fields, source).get("token", "")


def chat_post(chat_port, target, fields, source):
    import socket
    body = urllib.parse.urlencode(fields)
    try:
        s = socket.create_connection(("127.0.0.1", chat_port), timeout=30, source_address=(source, 0))
        s.sendall((f"POST {target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
                   f"application/x-www-form-urlencoded\r\nContent-Length: {len(body)}\r\n\r\n{body}").encode())
        reply = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            reply += chunk
        s.close()
        reply = json.loads(reply.split(b"\r\n\r\n", 1)[1] or b"{}")
    except (OSError, ValueError, IndexError):
        reply = {}
    return reply if isinstance(reply, dict) else {}


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def neighbour_answered(port, path, name, source, serial, token=None):
    """`name` signs in (unless `token` is given) from `source` and reads: whether both were answered."""
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    token = token or sign_in(port, path, name, "123456", source, serial)
    if not token:
        return False
    body = Peer(port, source).exchange(command(des, path, "getnoticenum", token, {"v": "1.0"}, serial + 1))
    return result(body) == 1


def holdings(data, pid):
    os.kill(pid, signal.SIGUSR1)
    time.sleep(0.3)
    try:
        kept = dict(line.strip().split("=", 1) for line in open(os.path.join(data, "service.holdings"))
                    if "=" in line)
    except OSError:
        return ""
    return " ".join(f"{key}={kept[key]}" for key in
                    ("envelopes", "envelopeBytes", "envelopeUsers", "envelopeAddresses", "guessKeys",
                     "lineSubjects") if key in kept)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data")
    parser.add_argument("seconds", type=int)
    parser.add_argument("mode", choices=["reads", "madeup", "flood", "victim", "stranger", "tokens", "devices"])
    parser.add_argument("--connections", type=int, default=3)
    parser.add_argument("--addresses", type=int)
    parser.add_argument("--console")
    parser.add_argument("--server-entries", help="added by scripts/with-service; not used")
    parser.add_argument("--without-token", action="store_true",
                        help="stranger: parent01 signs in without its phone token, as a client that keeps none")
    args = parser.parse_args()
    if args.addresses is None:
        args.addresses = {"victim": 20000, "stranger": 0}.get(args.mode, 10000)
    if args.mode == "victim" and not args.console:
        parser.error("victim needs --console")
    found = churn.entries(args.data)
    url = urllib.parse.urlsplit(found["kTerminalBaseURL"])
    port, path = url.port, url.path + "/terminal.do"
    pid = int(open(os.path.join(args.data, "service.pid")).read())
    print(f"before: {churn.rss_kib(pid)} KiB  {holdings(args.data, pid)}", flush=True)
    counters = (Value("q", 0), Value("q", 0))
    salt = int(time.time()) * 1000
    if args.mode == "tokens":
        started = time.time()
        rounds, judged, held, owner_ok, made, kept = tokens_run(args.data, port, path, args.seconds, salt)
        print(f"after: {churn.rss_kib(pid)} KiB (peak {peak_kib(pid)} KiB), {rounds} rounds in "
              f"{time.time() - started:.0f} s: {made} tokens made, kept after each change "
              f"{sorted(set(kept))}, old tokens' guesses {judged} judged and {held} held, the owner's phone "
              f"signed in {owner_ok}/{rounds}", flush=True)
        return 0 if rounds and owner_ok == rounds else 1
    if args.mode == "devices":
        chat_port = urllib.parse.urlsplit(found["kIMBaseURL"]).port
        started, end = time.time(), time.time() + args.seconds
        phones = []
        for n, source in enumerate(("127.0.0.9", "127.0.0.10")):
            reply = login2(port, path, "parent01", "123456", source, salt + 7 * n)
            session = reply.get("access_token", "")
            token = chat_login(chat_port, session, "13900000011", "", source)
            print(f"phone {n + 1} from {source}: session {'yes' if session else reply}, chat token "
                  f"{'yes' if token else 'none'}", flush=True)
            phones.append({"source": source, "session": session,
                           "place": hashlib.sha1(token.encode()).hexdigest() if token else ""})
        asked = answered = turn = 0
        rows_seen = set()
        last_print = started
        while time.time() < end:
            time.sleep(2)
            turn += 1
            phone = phones[turn % 2]
            if turn % 30 == 0:
                # A sign-out of the chat, then a sign-in naming the place (the ended token's digest).
                chat_post(chat_port, "/api/logout",
                          {"token": chat_login(chat_port, phone["session"], "13900000011", phone["place"],
                                               phone["source"])}, phone["source"])
            token = chat_login(chat_port, phone["session"], ("13900000011", "李小明家长", "3001")[turn % 3],
                               phone["place"], phone["source"])
            asked += 1
            if token:
                answered += 1
                phone["place"] = hashlib.sha1(token.encode()).hexdigest()
            rows_seen.add(store_count(args.data, "SELECT COUNT(*) FROM chat_devices WHERE user_id = 3001"))
            if time.time() - last_print >= 60:
                last_print = time.time()
                print(f"{time.time() - started:7.0f} s  chat sign-ins {answered}/{asked} answered, device rows "
                      f"seen {sorted(rows_seen)}  {churn.rss_kib(pid)} KiB", flush=True)
        print(f"after: {churn.rss_kib(pid)} KiB (peak {peak_kib(pid)} KiB), chat sign-ins {answered}/{asked} "
              f"answered, parent01's device rows seen {sorted(rows_seen)} in {time.time() - started:.0f} s",
              flush=True)
        return 0 if answered == asked and rows_seen == {2} else 1
    if args.mode == "reads":
        token = sign_in(port, path, "parent01", "123456", "127.0.0.5", salt)
        other = sign_in(port, path, "parent02", "123456", "127.0.0.5", salt + 1)
        workers = [Process(target=reads, args=(i, port, path, args.seconds, counters, token))
                   for i in range(args.connections)]
    elif args.mode == "madeup":
        workers = [Process(target=madeup, args=(i, port, path, args.seconds, counters, args.addresses,
                                                args.connections)) for i in range(args.connections)]
    elif args.mode == "victim":
        workers = [Process(target=junk, args=(i, port, path, args.seconds, counters, args.addresses,
                                              args.connections)) for i in range(args.connections)]
        console = open(args.console, "rb")
        console.seek(0, os.SEEK_END)
    elif args.mode == "stranger":
        first = login2(port, path, "parent01", "123456", "127.0.0.9", salt)
        phone = "" if args.without_token else str(first.get("phone_token", ""))
        print(f"parent01 at home: result {first.get('result')}, phone token {'kept' if phone else 'none'}",
              flush=True)
        sources = ["127.0.0.9"] + [f"127.40.{n // 256}.{n % 256}" for n in range(args.addresses)]
        judged, held, longest = Value("q", 0), Value("q", 0), Value("q", 0)
        workers = [Process(target=strangers, args=(0, port, path, args.seconds, counters, sources, judged, held,
                                                   longest))]
    else:
        last = Value("q", 0)
        workers = [Process(target=flood, args=(i, port, path, args.seconds, counters, last if i == 0 else None))
                   for i in range(args.connections)]
    repeats = 0
    started = time.time()
    for w in workers:
        w.start()
    asked, unanswered, turn, last_print, last_ask = 0, 0, 0, started, started
    interval = {"flood": 2, "victim": 1, "stranger": 15}.get(args.mode, 10)
    named, console_lines = 0, 0
    while any(w.is_alive() for w in workers):
        time.sleep(0.5)
        if time.time() - last_ask >= interval:
            last_ask, turn = time.time(), turn + 1
            if args.mode == "reads":
                ok = neighbour_answered(port, path, "parent02", "127.0.0.5", salt + 10 * turn, other)
            elif args.mode == "victim":
                ok = victim_tried(port, path, salt + 10 * turn)
            elif args.mode == "stranger":
                source = "127.0.0.9" if turn % 2 else f"127.41.{turn // 256}.{turn % 256}"
                reply = login2(port, path, "parent01", "123456", source, salt + 10 * turn, phone)
                token = reply.get("access_token", "") if reply.get("result") == 1 else ""
                ok = bool(token) and neighbour_answered(port, path, "parent01", source, salt + 10 * turn + 1, token)
            elif args.mode == "madeup":
                n = turn * 997 % args.addresses
                ok = neighbour_answered(port, path, "parent01", f"127.10.{n // 256}.{n % 256}", salt + 10 * turn)
            else:
                # The flood's own number of this second: a sign-in with the same stamp and number.
                name = ("parent01", "parent02", "parent03")[turn % 3]
                reply = login2(port, path, name, "123456", "127.0.0.7", last.value)
                repeats += reply.get("desc") == "重复的请求,请重试"
                token = reply.get("access_token", "") if reply.get("result") == 1 else ""
                ok = bool(token) and neighbour_answered(port, path, name, "127.0.0.7", salt + 10 * turn + 1, token)
            asked += 1
            unanswered += not ok
        if args.mode == "victim":
            gained = console.read().decode(errors="replace").splitlines()
            console_lines += len(gained)
            # Its lines, and what was left out of its run ("… for user:<id> not written"):
            # nobody else gets a wrong password here.
            named += sum(1 for line in gained if " from 127.0.0.8" in line or '" for user:' in line)
        if time.time() - last_print >= 60 or not any(w.is_alive() for w in workers):
            last_print = time.time()
            if args.mode == "victim":
                print(f"        console: {console_lines} lines, {named} naming the victim", flush=True)
            if args.mode == "stranger":
                print(f"        strangers: {judged.value} judged, {held.value} held, longest wait told "
                      f"{longest.value} s", flush=True)
            if args.mode == "flood":
                print(f"        sign-ins refused as repeats: {repeats}", flush=True)
            print(f"{time.time() - started:7.0f} s  {counters[0].value:9d} sent  {counters[1].value:9d} answered  "
                  f"{churn.rss_kib(pid)} KiB  neighbours: {asked - unanswered}/{asked} answered  "
                  f"{holdings(args.data, pid)}", flush=True)
    for w in workers:
        w.join()
    elapsed = time.time() - started
    if args.mode == "victim":
        print(f"console: {console_lines} lines, {named} naming the victim (parent03 from 127.0.0.8)", flush=True)
        unanswered += named == 0
    print(f"after: {churn.rss_kib(pid)} KiB (peak {peak_kib(pid)} KiB), {counters[0].value} sent ({counters[0].value / elapsed:.0f}/s), "
          f"{counters[1].value} answered, neighbours {asked - unanswered}/{asked} answered, in {elapsed:.0f} s",
          flush=True)
    return 1 if unanswered else 0


if __name__ == "__main__":
    sys.exit(main())
