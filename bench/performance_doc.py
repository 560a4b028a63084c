#!/usr/bin/env python3
"""Writes the output of bench/report.sh into docs/performance.md.

    bench/performance_doc.py REPORT_LOG DOC [COMMAND]

The log starts with a line "commit ..." and the machine's line, then sections
headed "== [key] title". The document holds, for each key, a region

    <!-- report:key -->
    ...
    <!-- /report:key -->

whose content is replaced by that section's output (and, for the steps, the
ratios the text discusses, computed from the same run); the region
"header" gets the commit, the date, the machine and the command. Regions
whose section the log lacks say so. Everything outside the regions is left
as it is.
"""

import re
import sys

REGION = re.compile(r"(<!-- report:([\w-]+) -->\n)(.*?)(<!-- /report:\2 -->)", re.S)
SECTION = re.compile(r"^== \[([\w-]+)\] (.*)$")
PER_ITEM = re.compile(r"^(BM_\S.*?)_median\s.*?per_item=([\d.]+)(ns|ps)")
COUNTER = re.compile(r"(\w+)=([\d.]+)")
TIMES = re.compile(r"^(BM_\S.*?)_median\s+([\d.]+) (ns|us|ms|s)\s+([\d.]+) (ns|us|ms|s)")
UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def parse_log(text):
    lines = text.splitlines()
    header = []
    sections = {}
    current = None
    for line in lines:
        match = SECTION.match(line)
        if match:
            current = match.group(1)
            sections[current] = {"title": match.group(2), "lines": []}
        elif current is None:
            if line.strip():
                header.append(line)
        else:
            sections[current]["lines"].append(line)
    for section in sections.values():
        while section["lines"] and not section["lines"][-1].strip():
            section["lines"].pop()
    return header, sections


def per_item_ns(lines):
    values = {}
    for line in lines:
        match = PER_ITEM.match(line)
        if match:
            value = float(match.group(2))
            values[match.group(1)] = value / 1000 if match.group(3) == "ps" else value
    return values


def chain_bounds(lines):
    for line in lines:
        if line.startswith("BM_ChainBound") and "_median" in line:
            return {k: float(v) for k, v in COUNTER.findall(line)}
    return {}


def shared_core(lines):
    """Benchmarks whose wall time exceeds their CPU time by more than a quarter:
    the core was taken by other work while they ran, so their figures (and
    the ratios made from them) do not hold."""
    shared = []
    for line in lines:
        match = TIMES.match(line)
        if match:
            wall = float(match.group(2)) * UNIT[match.group(3)]
            cpu = float(match.group(4)) * UNIT[match.group(5)]
            if wall > 1.25 * cpu:
                shared.append(match.group(1))
    return shared


def step_ratios(lines):
    """The ratios the text of the steps' section reads, from one run."""
    ns = per_item_ns(lines)
    bound = chain_bounds(lines)
    rows = []

    def add(what, numerator, denominator):
        if numerator is None or denominator is None or denominator == 0:
            return
        rows.append(f"| {what} | {numerator:.1f} / {denominator:.1f} | {numerator / denominator:.3f} |")

    add("our exponential / the C library's `expl`, independent calls", ns.get("BM_ExtendedExpIndependent"),
        ns.get("BM_ExplIndependent"))
    add("our exponential / `expl`, chained calls", ns.get("BM_ExtendedExpChained"), ns.get("BM_ExplChained"))
    for method, key in (("Euler", "euler_ns"), ("Runge–Kutta", "rk4_ns")):
        suffix = "Euler" if method == "Euler" else "RungeKutta4"
        step = ns.get(f"BM_Pass/{suffix}")
        add(f"{method} step in a pass / the bare loop", step, ns.get(f"BM_BareLoop/{suffix}"))
        add(f"{method} step in a pass / its chain bound", step, bound.get(key))
        add(f"{method} step in a pass / two passes interleaved (the throughput bound)", step,
            ns.get(f"BM_TwoInterleaved/{suffix}"))
        add(f"{method} pass recording its points / the pass", ns.get(f"BM_RecordingPass/{suffix}"), step)
    add("Euler pass handing its points to another thread / the pass", ns.get("BM_PipelinedPass/Euler"),
        ns.get("BM_Pass/Euler"))
    add("Boost.Odeint `runge_kutta4` (long double, `expl`) / our Runge–Kutta step", ns.get("BM_OdeintRungeKutta4"),
        ns.get("BM_Pass/RungeKutta4"))
    add("shortest double text, ours / `std::to_chars`", ns.get("BM_Text/ShortestDouble / ours"),
        ns.get("BM_Text/ShortestDouble / library"))
    add("CSV line `t,z,v`, ours / `std::to_chars`", ns.get("BM_Text/PointCsvLine / ours"),
        ns.get("BM_Text/PointCsvLine / library"))
    if not rows:
        return []
    return ["| ratio | ns per item | |", "|---|---|---|", *rows, ""]


def region_text(key, header, sections, command):
    if key == "header":
        commit = next((line for line in header if line.startswith("commit ")), "commit unknown")
        machine = [line for line in header if not line.startswith("commit ")]
        return "\n".join([f"Measured at {commit} by `{command}`,",
                          "on " + " ".join(machine) + "."]) + "\n"
    section = sections.get(key)
    if section is None:
        return "(not measured in this run)\n"
    out = [f"`{section['title']}`", ""]
    shared = shared_core(section["lines"])
    if shared:
        out += ["**Not to be trusted in this run** (wall time over CPU time: the core was shared): " +
                ", ".join(f"`{name}`" for name in shared) + ".", ""]
    if key == "steps":
        out += step_ratios(section["lines"])
    out += ["```text", *section["lines"], "```"]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    log_path, doc_path = sys.argv[1], sys.argv[2]
    command = sys.argv[3].strip() if len(sys.argv) > 3 else "bench/report.sh"
    with open(log_path, encoding="utf-8") as log:
        header, sections = parse_log(log.read())
    with open(doc_path, encoding="utf-8") as doc:
        text = doc.read()
    filled = REGION.sub(lambda m: m.group(1) + region_text(m.group(2), header, sections, command) + m.group(4),
                        text)
    with open(doc_path, "w", encoding="utf-8") as doc:
        doc.write(filled)


if __name__ == "__main__":
    main()
