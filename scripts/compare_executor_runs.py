#!/usr/bin/python3
"""Runs generated scenarios with several builds of the library and sorts the scenarios whose
outputs differ into classes. A tool for changes of the executor's run of actions, run by hand;
not a test of the test command.

Each build is named and given as the build directory of a Release build that holds
host/quor-run, or as a commit of this repository, in order from the oldest to the newest, at
least two:

    scripts/compare_executor_runs.py --writer build/test/tests/test_session \\
        --build base=../wt-base/build/release --build serial=build/release \\
        --seeds 1:3000 --work /tmp/compare [--step 10] [--kind states] [--pair base:serial] [--jobs 4]

    scripts/compare_executor_runs.py --writer build/test/tests/test_session \\
        --commit base=4f4c103 --commit head=HEAD --builds /tmp/quor-builds --seeds 1:3000 --work /tmp/compare

A commit's sources are taken with git archive into <builds>/<commit hash>/source and built there
(Release, quor-run only, --jobs compilations at a time); a later call reuses that build. --build
and --commit may be mixed: the builds keep the order in which they are given.

The writer is a test_session executable, whose disabled seed explorer writes the scenario of
each seed (the same seed writes the same files); with --kind states, the scenarios that keep
states (saves and loads of states, repeat actions that leave their module state and enter it
again) instead of the plain ones. Every scenario asks for every report file,
whatever the seed chose, and runs, with --step, at that time step instead of its own. Every
build runs every scenario in a copy of its own. Outputs are the report files and the output
segment timeline, with the scenario folder and the report headers' generation time left out;
the session log of the host is not compared, since the hosts differ.

Between the first and the last build every scenario is "same" or of one of the classes below;
a differing scenario is also listed under each pair of consecutive builds, and each pair given
with --pair, between which its outputs differ, with the class of that change. A change is
classed by the action changes at the time of the first line where the two builds' action
changes differ:
  - "internal error at <build> (code N)": the older build met an internal error (or ended
    abnormally: code 0), the newer did not;
  - "FAULT: internal error or abnormal end": the newer build did;
  - "same changes in another order": both builds make the same changes at that time;
  - "spurious end of a run begun in the step removed": only the older build makes changes of
    its own, and each is of an action that starts at that time: it ends a run begun in the
    step, and perhaps starts it again (an end that went on over the run that its own updates
    began, the IDLE/RUNNING pair, and what followed from it);
  - "nested end added": the newer build ends a sub-action (call level above 0) that the older
    one leaves running (a sub-action that no pending list held, and that no update counted
    down);
  - "other action changes", "other outputs only": anything else, to be read by hand (the
    details file names the first differing lines, or the differing files).
Every class but the first two is a guess from the first difference: read the scenarios.
It writes <work>/details.tsv (seed, class of the scenario, pair, class of the change, detail)
and prints the counts; its exit status is 1 when a newest build met an internal error.
"""
import argparse
import concurrent.futures
import difflib
import os
import re
import shutil
import subprocess
import sys

TIME_LIMIT_SECONDS = 120
INTERNAL_ERROR = re.compile(r"An internal error \[code (\d+)\]")
CHANGE = re.compile(r"^(\S+)\s+Experiment (\S+) action (\S+) source (\S+) changed to (\S+) at call level (\d+)")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--writer", required=True, help="test_session executable that writes the scenarios")
    parser.add_argument("--build", action="append", default=[], dest="builds_given", type=lambda text: ("build", text),
                        help="name=build directory, oldest first")
    parser.add_argument("--commit", action="append", dest="builds_given", type=lambda text: ("commit", text),
                        help="name=commit of this repository, built under --builds")
    parser.add_argument("--builds", default="/tmp/quor-builds", dest="builds_folder",
                        help="folder of the builds of commits")
    parser.add_argument("--seeds", default="1:3000", help="first:count")
    parser.add_argument("--work", required=True, help="scratch folder (emptied)")
    parser.add_argument("--step", help="time step (seconds) for every scenario instead of its own")
    parser.add_argument("--kind", choices=["plain", "states"], default="plain", help="kind of generated scenarios")
    parser.add_argument("--pair", action="append", default=[],
                        help="older:newer, two builds whose change is classed too (besides consecutive ones)")
    parser.add_argument("--jobs", type=int, default=4)
    arguments = parser.parse_args()
    arguments.builds = []
    for kind, given in arguments.builds_given:
        name, _, place = given.partition("=")
        if kind == "commit":
            place = build_at_commit(place, arguments.builds_folder, arguments.jobs)
        host = os.path.abspath(os.path.join(place, "host", "quor-run"))
        if not name or not os.access(host, os.X_OK):
            parser.error("no quor-run in " + given)
        arguments.builds.append((name, host))
    if len(arguments.builds) < 2:
        parser.error("at least two builds")
    names = [name for name, _ in arguments.builds]
    arguments.pairs = [(i, i + 1) for i in range(len(names) - 1)]
    for pair in arguments.pair:
        older, _, newer = pair.partition(":")
        if older not in names or newer not in names:
            parser.error("unknown build in --pair " + pair)
        arguments.pairs.append((names.index(older), names.index(newer)))
    first, _, count = arguments.seeds.partition(":")
    arguments.seed_list = list(range(int(first), int(first) + int(count)))
    return arguments


def build_at_commit(commit, folder, jobs):
    """The Release build directory of quor-run at the commit, built when it is not there yet."""
    repository = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    revision = subprocess.run(["git", "-C", repository, "rev-parse", "--verify", commit + "^{commit}"],
                              stdout=subprocess.PIPE, check=True, text=True).stdout.strip()
    root = os.path.join(os.path.abspath(folder), revision)
    source, build = os.path.join(root, "source"), os.path.join(root, "build")
    if not os.path.isfile(os.path.join(source, "CMakeLists.txt")):
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(source)
        archive = subprocess.Popen(["git", "-C", repository, "archive", revision], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", source], stdin=archive.stdout, check=True)
        if archive.wait() != 0:
            sys.exit("git archive of %s failed" % commit)
    if not os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DQUOR_BUILD_TESTS=OFF",
                        "-DQUOR_BUILD_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(jobs), "--target", "quor-run"], check=True,
                   stdout=subprocess.DEVNULL)
    return build


def write_scenarios(arguments, folder):
    environment = dict(os.environ)
    environment["QUOR_EXPLORE_SEEDS"] = arguments.seeds
    environment["QUOR_EXPLORE_WRITE"] = folder
    if arguments.kind == "states":
        environment["QUOR_EXPLORE_KIND"] = "states"
    subprocess.run([arguments.writer, "--gtest_also_run_disabled_tests", "--gtest_filter=*ExploreSeeds*"],
                   env=environment, check=True, stdout=subprocess.DEVNULL)
    for seed in arguments.seed_list:
        root = os.path.join(folder, "seed_%d" % seed)
        replace_in_file(os.path.join(root, "CONFIG", "quor.cfg"), r"(?m)^Output_files:.*$", "Output_files: ALL")
        if arguments.step is not None:
            replace_in_file(os.path.join(root, "session.json"), r'"timeStep": [0-9.]+',
                            '"timeStep": ' + arguments.step)


def replace_in_file(path, pattern, replacement):
    with open(path) as file:
        text = file.read()
    with open(path, "w") as file:
        file.write(re.sub(pattern, replacement, text, count=1))


def read_outputs(root):
    """The compared files of a run, normalised, by their path below the scenario folder."""
    outputs = {}
    for folder in ("OUTPUT", "out"):
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            if name == "session_log.json":
                continue
            with open(os.path.join(directory, name), errors="replace") as file:
                lines = [line.replace(root, "<root>") for line in file if not line.startswith("# Generation Time:")]
            outputs[folder + "/" + name] = lines
    return outputs


def run_one(host, scenario, root):
    """Runs the scenario in a fresh copy: (ending, internal error code, outputs)."""
    shutil.rmtree(root, ignore_errors=True)
    shutil.copytree(scenario, root)
    try:
        result = subprocess.run([host, root, os.path.join(root, "session.json"), os.path.join(root, "out")],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIME_LIMIT_SECONDS,
                                errors="replace")
        ending = "exit %d" % result.returncode if result.returncode >= 0 else "signal %d" % -result.returncode
        printed = result.stdout
    except subprocess.TimeoutExpired:
        ending, printed = "still running after %d s" % TIME_LIMIT_SECONDS, ""
    errors = os.path.join(root, "OUTPUT", "runtime_errors.log")
    if os.path.exists(errors):
        with open(errors, errors="replace") as file:
            printed += file.read()
    found = INTERNAL_ERROR.search(printed)
    outputs = read_outputs(root)
    shutil.rmtree(root, ignore_errors=True)
    return ending, int(found.group(1)) if found else 0, outputs


def abnormal(run):
    ending, code, _ = run
    return code != 0 or ending not in ("exit 0", "exit 1")


def changes_at(lines, time):
    """The action changes of the lines at the time, as (experiment, action, state, call level)."""
    found = []
    for line in lines:
        change = CHANGE.match(line)
        if change is not None and change.group(1) == time:
            found.append(change.group(2, 3, 5, 6))
    return found


def first_action_difference(older, newer):
    """The action changes at the time of the first differing line of the action changes: those
    that only the older build makes, those that only the newer one makes, and all the older
    build's; with the first differing lines as a detail. None when the action changes agree."""
    key = "OUTPUT/action_changes.out"
    before, after = older.get(key, []), newer.get(key, [])
    for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, before, after, autojunk=False).get_opcodes():
        if tag == "equal":
            continue
        time = (before[i1:i2] + after[j1:j2])[0].split()[0]
        older_changes, newer_changes = changes_at(before, time), changes_at(after, time)
        only_older, only_newer = list(older_changes), []
        for change in newer_changes:
            if change in only_older:
                only_older.remove(change)
            else:
                only_newer.append(change)
        detail = "older: %s | newer: %s" % (" / ".join(l.strip() for l in before[i1:i1 + 3]),
                                            " / ".join(l.strip() for l in after[j1:j1 + 3]))
        return only_older, only_newer, older_changes, detail
    return None


def is_spurious_end(only_older, only_newer, older_changes):
    """At that time the older build alone ends runs that began at that time, or starts actions
    again (an end that went on over the run that its own updates began, and what followed)."""
    started = {(experiment, action) for experiment, action, state, _ in older_changes if state == "RUNNING"}
    return bool(only_older) and not only_newer and all(change[:2] in started for change in only_older)


def is_nested_end(only_newer):
    return any(state == "IDLE" and level != "0" for _, _, state, level in only_newer)


def change_class(older_name, older, newer):
    """The class of the change from an older run to a newer one of a scenario, and its detail."""
    if abnormal(newer):
        return "FAULT: internal error or abnormal end", "%s, code %d" % (newer[0], newer[1])
    if abnormal(older):
        return "internal error at %s (code %d)" % (older_name, older[1]), older[0]
    difference = first_action_difference(older[2], newer[2])
    if difference is None:
        files = [name for name in sorted(set(older[2]) | set(newer[2])) if older[2].get(name) != newer[2].get(name)]
        return "other outputs only", " ".join(files)
    only_older, only_newer, older_changes, detail = difference
    if not only_older and not only_newer:
        return "same changes in another order", detail
    if is_spurious_end(only_older, only_newer, older_changes):
        return "spurious end of a run begun in the step removed", detail
    if is_nested_end(only_newer):
        return "nested end added", detail
    return "other action changes", detail


def compare_seed(arguments, scenarios, runs_folder, seed):
    scenario = os.path.join(scenarios, "seed_%d" % seed)
    runs = [run_one(host, scenario, os.path.join(runs_folder, name, "seed_%d" % seed))
            for name, host in arguments.builds]
    names = [name for name, _ in arguments.builds]
    if runs[0][2] == runs[-1][2] and not abnormal(runs[0]) and not abnormal(runs[-1]):
        return seed, "same", []
    overall = change_class(names[0], runs[0], runs[-1])[0]
    steps = []
    for older, newer in arguments.pairs:
        if runs[older][2] != runs[newer][2] or abnormal(runs[older]) or abnormal(runs[newer]):
            steps.append((names[older] + "->" + names[newer],) + change_class(names[older], runs[older], runs[newer]))
    return seed, overall, steps


def main():
    arguments = parse_arguments()
    work = os.path.abspath(arguments.work)
    shutil.rmtree(work, ignore_errors=True)
    scenarios = os.path.join(work, "scenarios")
    os.makedirs(scenarios)
    write_scenarios(arguments, scenarios)
    overall_counts = {}
    step_counts = {}
    with open(os.path.join(work, "details.tsv"), "w") as details, \
            concurrent.futures.ThreadPoolExecutor(max_workers=arguments.jobs) as pool:
        futures = [pool.submit(compare_seed, arguments, scenarios, os.path.join(work, "runs"), seed)
                   for seed in arguments.seed_list]
        for future in futures:
            seed, overall, steps = future.result()
            overall_counts[overall] = overall_counts.get(overall, 0) + 1
            for pair, name, detail in steps:
                step_counts[(pair, name)] = step_counts.get((pair, name), 0) + 1
                details.write("%d\t%s\t%s\t%s\t%s\n" % (seed, overall, pair, name, detail))
    first, last = arguments.builds[0][0], arguments.builds[-1][0]
    print("%d %s scenarios%s, %s against %s:" % (len(arguments.seed_list), arguments.kind,
                                                  " at a step of %s s" % arguments.step if arguments.step else "",
                                                  last, first))
    for name, count in sorted(overall_counts.items(), key=lambda item: -item[1]):
        print("  %6d  %s" % (count, name))
    print("changes between consecutive builds and the pairs asked for:")
    for (pair, name), count in sorted(step_counts.items()):
        print("  %6d  %s  %s" % (count, pair, name))
    print("details: " + os.path.join(work, "details.tsv"))
    return 1 if any(name.startswith("FAULT") for name in overall_counts) else 0


if __name__ == "__main__":
    sys.exit(main())
