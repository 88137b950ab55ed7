#!/usr/bin/env python3
"""What a learning turn writes, and how many learning lines the terminal chat takes back to back,
over phrase stores of several sizes. For each size a store of that many records goes into a copy
of the default data folder and `besedka --console` runs on it:

- turns one at a time, each waiting until its save has ended (the journal beside the store has
  grown): the bytes the process wrote per turn (`wchar` in /proc/PID/io: the journal's appends,
  the fallback files' journal appends and the reply on stdout) and the journals' own growth per
  turn;
- then 500 learning lines, each sent as soon as the last one's reply is out: the median and the
  90th percentile of the time from a line to its reply;
- then lines sent back to back through the pipe, new phrases that each learn a record: lines per
  second until the last reply, and the exit, which writes the journal into the store.

    bench/journal.py BESEDKA [RECORDS ...]      (default: 1000 100000 1000000)
"""
import os
import pathlib
import shutil
import subprocess
import sys
import threading
import time

from work_folder import make_work_folder

PACED_TURNS = 50
REPLY_TURNS = 500


def write_store(path, records):
    """A plain-text store in code page 1251: its header, then `records` records of one answer."""
    with open(path, "wb") as out:
        out.write("Фразы Собеседника\r\n".encode("cp1251"))
        for i in range(records):
            out.write(f"КЛЮЧЕВАЯ ФРАЗА НОМЕР {i}^Ответ номер {i}.;\r\n".encode("cp1251"))


def wchar(pid):
    with open(f"/proc/{pid}/io") as io:
        for line in io:
            if line.startswith("wchar:"):
                return int(line.split()[1])
    return 0


def size_of(path):
    try:
        return path.stat().st_size
    except FileNotFoundError:
        return 0


def run(binary, records):
    work = make_work_folder("besedka-journal-")
    try:
        words = work / "Base" / "Words.Dat"
        journal = work / "Base" / "Words.Jnl"
        fallback_journals = [work / "Base" / "W1.Jnl", work / "Base" / "W2.Jnl"]
        write_store(words, records)
        store_mb = words.stat().st_size / 1e6
        # Older than the file system's clock tick, so that the first save is an append too.
        time.sleep(0.5)
        env = dict(os.environ, BESEDKA_TICK_MS="86400000")  # no idle remarks meanwhile
        chat = subprocess.Popen([binary, "--workdir", str(work), "--console"], env=env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)

        def say(text):
            chat.stdin.write((text + "\n").encode("utf-8"))
            chat.stdin.flush()
            return chat.stdout.readline()

        # The first turn of a run learns nothing: it only gives the next one a previous reply.
        say("здравствуй")
        before = wchar(chat.pid)
        grown = 0
        fallback_before = sum(size_of(j) for j in fallback_journals)
        for turn in range(PACED_TURNS):
            start = size_of(journal)
            say(f"проверка журнала номер {turn}")
            deadline = time.monotonic() + 30
            while size_of(journal) == start and time.monotonic() < deadline:
                time.sleep(0.0005)
            grown += max(0, size_of(journal) - start)
        # The last turn's fallback append may still be on the writer's thread.
        time.sleep(0.2)
        per_turn = (wchar(chat.pid) - before) / PACED_TURNS
        fallback_grown = sum(size_of(j) for j in fallback_journals) - fallback_before

        # Learning lines back to back, each sent as soon as the last one's reply is out.
        waits = []
        for i in range(REPLY_TURNS):
            sent = time.perf_counter()
            say(f"ответ по очереди номер {i}")
            waits.append((time.perf_counter() - sent) * 1000)
        waits.sort()
        median_ms = waits[len(waits) // 2]
        p90_ms = waits[len(waits) * 9 // 10]

        lines = 2000 if records < 1000000 else 1000
        replies = 0

        def feed():
            for i in range(lines):
                chat.stdin.write(f"поток строк номер {i}\n".encode("utf-8"))
            chat.stdin.flush()

        writer = threading.Thread(target=feed)
        started = time.perf_counter()
        writer.start()
        while replies < lines and chat.stdout.readline():
            replies += 1
        per_second = replies / (time.perf_counter() - started)
        writer.join()
        exit_started = time.perf_counter()
        chat.stdin.close()
        chat.wait()
        exit_ms = (time.perf_counter() - exit_started) * 1000
        folded = not journal.exists() and not any(j.exists() for j in fallback_journals)
        print(f"| {records} | {store_mb:.1f} | {per_turn:.0f} | {grown / PACED_TURNS:.0f} | "
              f"{fallback_grown / PACED_TURNS:.0f} | {median_ms:.2f} | {p90_ms:.2f} | "
              f"{per_second:.0f} | {exit_ms:.0f} | "
              f"{'yes' if folded else 'no'} |")
        sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    sizes = [int(a) for a in sys.argv[2:]] or [1000, 100000, 1000000]
    print("| records | store MB | bytes written per learning turn | store journal growth per "
          "turn, bytes | fallback journals' growth per turn, bytes | reply back to back, median ms "
          "| p90 ms | learning lines back to back "
          "per s | exit ms | journals folded at exit |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    for records in sizes:
        run(sys.argv[1], records)
    return 0


if __name__ == "__main__":
    sys.exit(main())
