#!/usr/bin/env python3
"""The bulk run: lines of fortunes-ru piped through `besedka --console` into a copy of the
default data folder. Prints the turns per second of each stretch of the run, the phrase store's
size there, and what two whole-file saves of the store of that size cost (temporary file, flush
to disk, rename), which is the floor of a learning turn: the slowdown the store's growth explains.

    bench/bulk.py BESEDKA [LINES] [STRETCH]      (defaults: 10000 lines, stretches of 1000)
"""
import os
import pathlib
import shutil
import subprocess
import sys
import threading
import time

from work_folder import make_work_folder

FORTUNES = pathlib.Path("/usr/share/games/fortunes/ru")


def fortune_lines():
    """The text lines of the fortunes, as a user might type them, in a fixed order."""
    lines = []
    for path in sorted(FORTUNES.iterdir()):
        if path.suffix in (".dat", ".u8") or path.is_symlink() or not path.is_file():
            continue
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            text = line.strip()
            if not text or text == "%" or text.startswith("--") or text.startswith("—"):
                continue
            # The characters that structure the store are refused by the input guard, and a
            # leading "/" would be a command of the terminal chat.
            text = "".join(c for c in text if c not in "^_;").lstrip("/").strip()
            if text:
                lines.append(text)
    return lines


def store_records(data):
    """The entries of the store after its header: one "\\par" ends each in our RTF."""
    return max(0, data.count(b"\\par\r\n") - 1)


def two_saves_ms(data, words, repeat=5):
    """Two atomic saves of these bytes beside the store, as learning must do them."""
    temp = words.with_name(".bulk-floor.tmp")
    best = None
    for _ in range(repeat):
        started = time.perf_counter()
        for _ in range(2):
            with open(temp, "wb") as out:
                out.write(data)
                out.flush()
                os.fsync(out.fileno())
            os.rename(temp, words.with_name(".bulk-floor.dat"))
        elapsed = (time.perf_counter() - started) * 1000
        best = elapsed if best is None else min(best, elapsed)
    os.unlink(words.with_name(".bulk-floor.dat"))
    return best


def run(binary, lines, stretch):
    work = make_work_folder("besedka-bulk-")
    try:
        words = work / "Base" / "Words.Dat"
        env = dict(os.environ, BESEDKA_TICK_MS="86400000")  # no idle remarks meanwhile
        done = 0
        times = []  # the moment each turn's reply came out
        restarts = 0
        rows = []
        started = time.perf_counter()
        while done < len(lines):
            # A farewell among the lines ends the program; the rest goes to a new one.
            chat = subprocess.Popen([binary, "--workdir", str(work), "--console"], env=env,
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
            batch = lines[done:]

            def feed():
                try:
                    for text in batch:
                        chat.stdin.write((text + "\n").encode("utf-8"))
                    chat.stdin.close()
                except BrokenPipeError:
                    pass

            writer = threading.Thread(target=feed)
            writer.start()
            taken = 0
            for _ in chat.stdout:
                times.append(time.perf_counter())
                taken += 1
                if len(times) % stretch == 0:
                    # A snapshot, so that the floor at this size is measured after the run.
                    rows.append((len(times), words.read_bytes()))
            chat.wait()
            writer.join()
            done += max(taken, 1)
            restarts += 1
        total = time.perf_counter() - started

        print(f"{len(times)} turns in {total:.1f} s ({len(times) / total:.0f} turns/s), "
              f"{restarts} start(s) of the program")
        print("| turns | turns/s in the stretch | ms per turn | store records | store MB | "
              "two saves of it, ms |")
        print("|---:|---:|---:|---:|---:|---:|")
        previous = 0
        for end, data in rows:
            span = times[end - 1] - (times[previous - 1] if previous else started)
            count = end - previous
            print(f"| {previous + 1}–{end} | {count / span:.0f} | {1000 * span / count:.2f} | "
                  f"{store_records(data)} | {len(data) / 1e6:.2f} | "
                  f"{two_saves_ms(data, words):.1f} |")
            previous = end
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    stretch = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    lines = fortune_lines()
    if len(lines) < count:
        print(f"bulk: fortunes-ru gives only {len(lines)} lines", file=sys.stderr)
        return 1
    run(sys.argv[1], lines[:count], stretch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
