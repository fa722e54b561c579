#!/usr/bin/env python3
"""What one caller costs a running stand-in service, and whether its neighbours are answered.

    bench/service-neighbours.py DATA SECONDS reads [--connections N]
    bench/service-neighbours.py DATA SECONDS madeup [--addresses N] [--connections N]
    bench/service-neighbours.py DATA SECONDS flood [--connections N]
    bench/service-neighbours.py DATA SECONDS victim --console FILE [--addresses N] [--connections N]
    bench/service-neighbours.py DATA SECONDS stranger [--addresses N]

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
be answered.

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


def flood(index, port, path, seconds, counters):
    des = Des(refused_bench.deployment("EXTEND_DES_KEY"))
    peer = Peer(port, "127.0.0.7")
    serial, end = index * 333_333, time.time() + seconds
    while time.time() < end:
        serial += 1
        count(counters, peer.exchange(command(des, path, "getactcities", "(null)", {}, serial)))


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
    parser.add_argument("mode", choices=["reads", "madeup", "flood", "victim", "stranger"])
    parser.add_argument("--connections", type=int, default=3)
    parser.add_argument("--addresses", type=int)
    parser.add_argument("--console")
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
        workers = [Process(target=flood, args=(i, port, path, args.seconds, counters))
                   for i in range(args.connections)]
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
                ok = neighbour_answered(port, path, ("parent01", "parent02", "parent03")[turn % 3], "127.0.0.7",
                                        salt + 10 * turn)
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
