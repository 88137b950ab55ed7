#!/usr/bin/env python3
"""The table of one run of phrase_store_bench (its --benchmark_out JSON): the figures at each
size, then each target's ratio, measured side by side in that run, and whether it holds.

    bench/report.py RESULTS.json
"""
import json
import os
import sys

SIZES = [1000, 10000, 100000, 1000000]
MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(path):
    with open(path, encoding="utf-8") as file:
        data = json.load(file)
    figures = {}
    for run in data["benchmarks"]:
        if run.get("error_occurred"):
            continue
        parts = run["name"].split("/")
        figures[(parts[0].removeprefix("BM_"), int(parts[1]))] = run
    return data.get("context", {}), figures


def machine():
    model = "unknown"
    with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    memory_kb = 0
    with open("/proc/meminfo", encoding="utf-8") as meminfo:
        for line in meminfo:
            if line.startswith("MemTotal:"):
                memory_kb = int(line.split()[1])
    return f"{os.cpu_count()} processors, {model}, {memory_kb / 1024 / 1024:.1f} GiB of memory"


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    context, figures = load(sys.argv[1])

    def ms(name, size):
        run = figures.get((name, size))
        return run["real_time"] * MS[run["time_unit"]] if run else None

    def counter(name, size, key):
        run = figures.get((name, size))
        return run.get(key) if run else None

    def text(value, digits=3):
        if value is None:
            return "—"
        if value >= 100:
            return f"{value:.0f}"
        return f"{value:.{digits}g}"

    print(f"Machine: {machine()}; run {context.get('date', '')}.")
    print()
    print("| records | file MB | key search µs | continuation µs | learning ms "
          "| two saves beside it ms | two saves alone ms "
          "| after a rewrite ms | read after a rewrite ms | read and parse ms | start-up ms "
          "| raw read ms | write ms | raw write ms | peak RSS MB |")
    print("|" + "---:|" * 15)
    for size in SIZES:
        key = ms("KeySearchTurn", size)
        chain = ms("ContinuationTurn", size)
        cells = [
            f"{size:,}".replace(",", " "),
            text(counter("ReadAndParse", size, "file_MB")),
            text(key * 1000 if key is not None else None),
            text(chain * 1000 if chain is not None else None),
            text(ms("LearningTurn", size)),
            text(counter("LearningTurn", size, "two_saves_ms")),
            text(ms("TwoWholeFileSaves", size)),
            text(ms("TurnAfterAnotherWriter", size)),
            text(ms("ReadAfterAnotherWriter", size)),
            text(ms("ReadAndParse", size)),
            text(ms("StartUp", size)),
            text(ms("RawRead", size)),
            text(ms("Write", size)),
            text(ms("RawWrite", size)),
            text(counter("PeakMemory", size, "peak_RSS_MB")),
        ]
        print("| " + " | ".join(cells) + " |")
    print()

    def ratio(top, bottom, size):
        a, b = ms(top, size), ms(bottom, size)
        return a / b if a is not None and b else None

    rows = []
    key_first, key_last = ms("KeySearchTurn", SIZES[0]), ms("KeySearchTurn", SIZES[-1])
    growth = key_last / key_first if key_first and key_last else None
    rows.append(("key search at 10^6 ÷ at 10^3 (≤ 3, and under 1 ms)",
                 {SIZES[-1]: growth},
                 growth is not None and growth <= 3 and key_last < 1.0))
    for label, top, bottom, limit in [
            ("turn after another writer ÷ one read and parse of its file (≤ 1.3)",
             "TurnAfterAnotherWriter", "ReadAfterAnotherWriter", 1.3),
            ("continuation turn ÷ key-search turn (≤ 2)",
             "ContinuationTurn", "KeySearchTurn", 2.0),
            ("reading our RTF ÷ reading its raw bytes (≤ 4)", "ReadAndParse", "RawRead", 4.0),
            ("writing our RTF ÷ writing as many raw bytes (≤ 4)", "Write", "RawWrite", 4.0)]:
        values = {size: ratio(top, bottom, size) for size in SIZES}
        rows.append((label, values, all(v is not None and v <= limit for v in values.values())))
    # Learning is judged against the two saves measured beside each of its turns.
    paired = {}
    for size in SIZES:
        turn, floor = ms("LearningTurn", size), counter("LearningTurn", size, "two_saves_ms")
        paired[size] = turn / floor if turn is not None and floor else None
    rows.insert(2, ("learning turn ÷ its two whole-file saves, beside each turn (≤ 1.3)", paired,
                    all(v is not None and v <= 1.3 for v in paired.values())))
    start = ratio("StartUp", "ReadAndParse", 100000)
    rows.append(("start-up at 10^5 ÷ one read and parse (≤ 2.2)", {100000: start},
                 start is not None and start <= 2.2))
    first = ms("StartUpToFirstReply", SIZES[-1])
    rows.append(("start-up to the first reply at 10^6, ms (< 500)", {SIZES[-1]: first},
                 first is not None and first < 500))
    rss = counter("PeakMemory", SIZES[-1], "RSS_per_file_byte")
    rows.append(("peak resident memory at 10^6 ÷ file size (≤ 3)", {SIZES[-1]: rss},
                 rss is not None and rss <= 3))

    print("| target | 10^3 | 10^4 | 10^5 | 10^6 | holds |")
    print("|---|---:|---:|---:|---:|---|")
    for label, values, holds in rows:
        cells = [text(values.get(size), 3) if size in values else "" for size in SIZES]
        print(f"| {label} | " + " | ".join(cells) + f" | {'yes' if holds else 'no'} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
