#!/usr/bin/env python3
"""Checks the ancestor numbers of a printed ancestor list against a GEDCOM file.

    check_ancestor_numbers.py GEDCOM XREF PDF GENERATIONS

GEDCOM is the file the database was imported from (each INDI @I<n>@ became
person n), XREF the number of the proband, PDF the list written by
`kinlore-cli report vorfahrenliste … --start-number 1 --generations G`.
The expected list is worked out here from the file alone: depth first,
father before mother, proband 1, father 2n, mother 2n + 1, and a person
already on the current chain printed but not descended into. The check
reads the PDF back with pdftotext and compares, block by block, the label
and the person number "[n]" of the block. Prints "label: figure" lines;
exit 0 when every block agrees.
"""
import re
import subprocess
import sys
from collections import Counter


def read_gedcom(path):
    famc, fams = {}, {}
    current = None
    with open(path, encoding='latin-1') as f:   # only xrefs and tags are read
        for line in f:
            m = re.match(r'\s*(\d+) (@[^@]+@ )?(\S+) ?(.*)', line.rstrip('\r\n'))
            if not m:
                continue
            level, xref, tag, value = int(m.group(1)), (m.group(2) or '').strip(), m.group(3), m.group(4).strip()
            if level == 0:
                current = (tag, xref) if tag in ('INDI', 'FAM') else None
                if current and tag == 'FAM':
                    fams[xref] = {}
            elif current and level == 1:
                if current[0] == 'INDI' and tag == 'FAMC' and current[1] not in famc:
                    famc[current[1]] = value
                elif current[0] == 'FAM' and tag in ('HUSB', 'WIFE'):
                    fams[current[1]][tag] = value
    def parents(xref):
        family = fams.get(famc.get(xref), {})
        return family.get('HUSB'), family.get('WIFE')
    return parents


def expected_blocks(parents, proband, generations):
    blocks, stack = [], [(proband, 1, 1, frozenset())]
    while stack:
        xref, number, level, chain = stack.pop()
        blocks.append((number, int(xref[2:-1])))
        if level >= generations or xref in chain:
            continue
        father, mother = parents(xref)
        if mother:
            stack.append((mother, 2 * number + 1, level + 1, chain | {xref}))
        if father:
            stack.append((father, 2 * number, level + 1, chain | {xref}))
    return blocks


def printed_blocks(pdf):
    text = subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, text=True, check=True).stdout
    # Page titles name the proband with its number: leave them out.
    lines = [l for l in text.replace('\f', '\n').split('\n') if not l.startswith('Vorfahrenliste ')]
    text = '\n'.join(lines)
    labels = [int(n) for n in re.findall(r'^\s*(\d+)\) ', text, re.M)]
    blocks = [(int(m.group(1)), int(m.group(2)))
              for m in re.finditer(r'^\s*(\d+)\) .*?\[(\d+)\]', text, re.M | re.S)]
    return labels, blocks


def main():
    if len(sys.argv) != 5:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 1
    gedcom, proband, pdf, generations = sys.argv[1], '@I%s@' % sys.argv[2], sys.argv[3], int(sys.argv[4])
    expected = expected_blocks(read_gedcom(gedcom), proband, generations)
    labels, blocks = printed_blocks(pdf)
    repeated = sum(1 for count in Counter(labels).values() if count > 1)
    print('Blöcke erwartet: %d' % len(expected))
    print('Blöcke gedruckt: %d' % len(blocks))
    print('größte Nummer: %d (%d Stellen)' % (max(n for n, _ in expected), len(str(max(n for n, _ in expected)))))
    print('Nummern mehrfach gedruckt: %d' % repeated)
    same = blocks == expected and labels == [n for n, _ in expected]
    print('Nummern und Personen wie erwartet: %s' % ('ja' if same else 'nein'))
    return 0 if same else 2


if __name__ == '__main__':
    sys.exit(main())
