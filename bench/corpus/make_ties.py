#!/usr/bin/env python3
"""Make the tie-point files of the record corpus and check every record.

For each record folder (all of them when none is named) this reads case.txt,
data.txt and ages.txt and writes ties_<spacing>.txt for every spacing in
case.txt: the first and the last data sample at their published ages (linear
between the points of ages.txt), and the depth where the published age model
(linear between its points) reaches each multiple of the spacing between those
two ages, leaving out a multiple that lies less than half a spacing from
either end: the first and last pieces then span between half a spacing and
one and a half, never a sliver of a few samples that no alignment can use.

It then checks the folder: ASCII with LF line ends, no blank lines, two
numbers a line, depths strictly increasing, published ages strictly
increasing, data inside the published age model, ties inside the data's
depth range and inside the target's time span. It exits with status 1 and
names the file when a check fails.

With --check nothing is written: every ties file must already hold exactly
what would be written, and split.tsv must name every record once, each in
the half "tuning" or "validation".

Standard library only:  python3 bench/corpus/make_ties.py [--check] [RECORD ...]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, '..', '..', 'resources')
TARGETS = {
    'LR04': 'target_ex0.txt',
    'La2004prec': 'target_ex1.txt',
    'La2004ecc': 'La2004ecc.txt',
    'La2004obl': 'La2004obl.txt',
    'La2011ecc': 'La2011ecc.txt',
}
CASE_KEYS = ('name', 'target', 'invert', 'spacings', 'unit', 'proxy')


class Bad(Exception):
    pass


def read_pairs(path, need_increasing_second=False):
    raw = open(path, 'rb').read()
    if not raw:
        raise Bad('%s: empty' % path)
    try:
        text = raw.decode('ascii')
    except UnicodeDecodeError:
        raise Bad('%s: not ASCII' % path)
    if '\r' in text:
        raise Bad('%s: CR in line ends' % path)
    if not text.endswith('\n'):
        raise Bad('%s: last line has no LF' % path)
    rows = []
    for n, line in enumerate(text[:-1].split('\n'), 1):
        parts = line.split(' ')
        if len(parts) != 2:
            raise Bad('%s:%d: expected two numbers separated by one space' % (path, n))
        try:
            x, y = float(parts[0]), float(parts[1])
        except ValueError:
            raise Bad('%s:%d: not a number' % (path, n))
        if rows and not x > rows[-1][0]:
            raise Bad('%s:%d: first column does not increase' % (path, n))
        if need_increasing_second and rows and not y > rows[-1][1]:
            raise Bad('%s:%d: second column does not increase' % (path, n))
        rows.append((x, y))
    return rows


def read_case(path):
    case = {}
    for n, line in enumerate(open(path, encoding='ascii').read().split('\n'), 1):
        if not line.strip():
            continue
        if ' = ' not in line:
            raise Bad('%s:%d: expected "key = value"' % (path, n))
        key, value = line.split(' = ', 1)
        case[key.strip()] = value.strip()
    for key in CASE_KEYS:
        if key not in case:
            raise Bad('%s: no "%s"' % (path, key))
    if case['invert'] not in ('yes', 'no'):
        raise Bad('%s: invert must be yes or no' % path)
    if case['unit'] != 'kyr':
        raise Bad('%s: unit must be kyr' % path)
    try:
        spacings = [int(s) for s in case['spacings'].split()]
    except ValueError:
        raise Bad('%s: spacings must be whole numbers of kyr' % path)
    if len(spacings) < 2 or any(s <= 0 for s in spacings):
        raise Bad('%s: two or more positive spacings needed' % path)
    case['spacings'] = spacings
    return case


def age_at(model, depth):
    """Published age at a depth, linear between the points of the age model."""
    if depth < model[0][0] or depth > model[-1][0]:
        raise Bad('depth %g lies outside the published age model' % depth)
    for (d0, a0), (d1, a1) in zip(model, model[1:]):
        if d0 <= depth <= d1:
            return a0 + (depth - d0) * (a1 - a0) / (d1 - d0)
    return model[-1][1]


def depth_at(model, age):
    """Depth where the published age model reaches an age."""
    for (d0, a0), (d1, a1) in zip(model, model[1:]):
        if a0 <= age <= a1:
            return d0 + (age - a0) * (d1 - d0) / (a1 - a0)
    raise Bad('age %g lies outside the published age model' % age)


def num(x):
    return '%.12g' % round(x, 9)


def ties_for(data, model, spacing):
    first, last = data[0][0], data[-1][0]
    a_first, a_last = age_at(model, first), age_at(model, last)
    ties = [(first, a_first)]
    k = int(a_first // spacing) + 1
    while k * spacing < a_last:
        age = k * spacing
        if age - a_first >= spacing / 2 and a_last - age >= spacing / 2:
            ties.append((depth_at(model, age), age))
        k += 1
    ties.append((last, a_last))
    return ties


def target_span(case, folder):
    name = case['target']
    if name.startswith('file:'):
        path = os.path.join(folder, name[5:])
    elif name in TARGETS:
        path = os.path.join(RESOURCES, TARGETS[name])
    else:
        raise Bad('%s: unknown target "%s"' % (folder, name))
    rows = read_pairs(path)
    return rows[0][0], rows[-1][0]


def make(folder, check=False):
    case = read_case(os.path.join(folder, 'case.txt'))
    data = read_pairs(os.path.join(folder, 'data.txt'))
    model = read_pairs(os.path.join(folder, 'ages.txt'), need_increasing_second=True)
    t0, t1 = target_span(case, folder)
    report = []
    for spacing in case['spacings']:
        ties = ties_for(data, model, spacing)
        path = os.path.join(folder, 'ties_%d.txt' % spacing)
        text = ''.join('%s %s\n' % (num(d), num(a)) for d, a in ties)
        if check:
            if not os.path.isfile(path) or open(path, 'rb').read() != text.encode('ascii'):
                raise Bad('%s: not what make_ties.py makes (run it to remake the ties)' % path)
        else:
            with open(path, 'w', encoding='ascii', newline='\n') as f:
                f.write(text)
        ties = read_pairs(path, need_increasing_second=True)
        if ties[0][0] < data[0][0] or ties[-1][0] > data[-1][0]:
            raise Bad('%s: ties outside the data' % path)
        if ties[0][1] < t0 or ties[-1][1] > t1:
            raise Bad('%s: ties outside the target (%g to %g kyr)' % (path, t0, t1))
        fewest = min(sum(1 for d, _ in data if lo <= d <= hi)
                     for (lo, _), (hi, _) in zip(ties, ties[1:]))
        report.append('%d kyr: %d interior ties, fewest samples in a piece %d'
                      % (spacing, len(ties) - 2, fewest))
    return '%s (%d samples, %g to %g kyr): %s' % (
        os.path.basename(folder), len(data), age_at(model, data[0][0]),
        age_at(model, data[-1][0]), '; '.join(report))


def check_split(records):
    path = os.path.join(HERE, 'split.tsv')
    lines = open(path, encoding='ascii').read().split('\n')
    if lines[0] != 'record\thalf' or lines[-1] != '':
        raise Bad('%s: expected the header "record<TAB>half" and a final LF' % path)
    halves = {}
    for n, line in enumerate(lines[1:-1], 2):
        parts = line.split('\t')
        if len(parts) != 2 or parts[1] not in ('tuning', 'validation'):
            raise Bad('%s:%d: expected "record<TAB>tuning" or "record<TAB>validation"' % (path, n))
        if parts[0] in halves:
            raise Bad('%s:%d: %s named twice' % (path, n, parts[0]))
        halves[parts[0]] = parts[1]
    if sorted(halves) != sorted(records):
        raise Bad('%s: names %s, the folders are %s' % (path, sorted(halves), sorted(records)))


def main(argv):
    check = '--check' in argv[1:]
    records = sorted(n for n in os.listdir(HERE)
                     if os.path.isfile(os.path.join(HERE, n, 'case.txt')))
    names = [a for a in argv[1:] if a != '--check'] or records
    failed = False
    for name in names:
        folder = os.path.join(HERE, os.path.basename(name.rstrip('/')))
        try:
            print(make(folder, check))
        except (Bad, OSError) as e:
            print('error: %s' % e, file=sys.stderr)
            failed = True
    try:
        check_split(records)
    except (Bad, OSError) as e:
        print('error: %s' % e, file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
