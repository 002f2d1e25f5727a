#!/usr/bin/env python3
"""Checks the ancestor numbers of HTML ancestor pages against the database.

    check_html_ancestor_numbers.py PERSON_DB PAGE...

PERSON_DB is the database's "Person.DB" (read only), each PAGE a
"vorfahrenN.html" written with person pages on (every entry then carries its
"karteiblattID" link). For every entry K other than 1, the entry K // 2 must
exist, and its person's father (K even) or mother (K odd) must be the
person of entry K; anchors must be unique. Python integers are exact at any
size, so numbers past 2^64 are checked as they are. Prints one line per
page; exit 0 when every entry agrees.
"""
import re
import sqlite3
import sys


def main():
    db = sqlite3.connect(f'file:{sys.argv[1]}?mode=ro', uri=True)
    parents = {i: (v or 0, m or 0) for i, v, m in db.execute('select Id, Vater, Mutter from data')}
    entry = re.compile(r'<a name="(\d+)">\d+</a>.*?<a href="karteiblatt(\d+)\.[a-z]+">&gt;Karteiblatt</a>', re.S)
    failed = False
    for page in sys.argv[2:]:
        with open(page, encoding='utf-8-sig') as f:
            text = f.read()
        who, duplicates, wrong = {}, 0, 0
        for number, person in entry.findall(text):
            k = int(number)
            duplicates += k in who
            who[k] = int(person)
        for k, person in who.items():
            child = who.get(k // 2)
            if k > 1 and (child is None or parents[child][k % 2] != person):
                wrong += 1
        largest = max(who) if who else 0
        print(f'{page}: {len(who)} Einträge, {wrong} falsch, {duplicates} doppelte Anker, '
              f'{sum(k >= 2**64 for k in who)} Nummern ab 2^64, größte {largest} ({largest.bit_length()} Bit)')
        failed |= wrong > 0 or duplicates > 0
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
