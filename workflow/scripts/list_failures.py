"""Writes the table of the cases that failed: for each case folder given by
its status file, when the status is not 0, the structure file, the case
name, the exit status and the program's first message on one line.

Usage: list_failures.py OUTPUT.tsv CASE/status...
"""
import os
import sys


def first_lines(path):
    """A file's first message: its first line and the indented lines that go
    on with it."""
    lines = []
    try:
        with open(path, errors="replace") as err:
            for line in err:
                if not line.strip():
                    continue
                if lines and not line[0].isspace():
                    break
                lines.append(line.strip())
    except OSError:
        pass
    return lines


def first_message(folder, status):
    """The program's first message; when it has none, as when Slurm stopped
    or never started it, the first of srun's."""
    lines = first_lines(os.path.join(folder, "stderr.txt")) or \
        first_lines(os.path.join(folder, "slurm.txt"))
    if not lines and status > 128:
        return f"stopped by signal {status - 128}"
    return " ".join(lines)


def tsv_field(text):
    # TSV has no quoting: tabs and line ends become spaces.
    return " ".join(str(text).replace("\t", " ").split())


def main(output, status_files):
    rows = []
    for status_file in status_files:
        folder = os.path.dirname(status_file)
        with open(status_file) as s:
            text = s.read().strip()
        status = int(text) if text.lstrip("-").isdigit() else 1
        if status == 0:
            continue
        with open(os.path.join(folder, "structure.txt")) as s:
            structure = s.read().strip()
        rows.append((structure, os.path.basename(folder), status, first_message(folder, status)))
    with open(output + ".tmp", "w") as tsv:
        tsv.write("structure\tname\tstatus\tmessage\n")
        for row in rows:
            tsv.write("\t".join(tsv_field(f) for f in row) + "\n")
    os.replace(output + ".tmp", output)
    if rows:
        print(f"mortavel: {len(rows)} of {len(status_files)} cases failed; see {output}",
              file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
