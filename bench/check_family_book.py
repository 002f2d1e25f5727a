#!/usr/bin/env python3
"""Checks a printed local family book (a PDF of kinlore-cli report
ortsfamilienbuch) read back with pdftotext: every " »N)" after a related
person's "[Id]" must name the entry "N) … [Id]" of that person, every
reference must have its "[Id]" before it, and the father or mother of an
entry must come before it. Prints the counts; exit status 1 on a fault.

    bench/check_family_book.py BOOK.pdf
"""
import re
import subprocess
import sys

text = subprocess.run(["pdftotext", sys.argv[1], "-"], check=True, capture_output=True, text=True).stdout
heads = {}
for m in re.finditer(r"^(\d+)\) [^\[\n]*\[(\d+)\]", text, re.M):
    heads[int(m.group(1))] = int(m.group(2))
joined = text.replace("\n", " ")
faults = 0
references = 0
for m in re.finditer(r"\[(\d+)\]\s*»(\d+)\)", joined):
    references += 1
    number, person = int(m.group(2)), int(m.group(1))
    if heads.get(number) != person:
        faults += 1
        print(f"»{number}) follows [{person}], but entry {number} is [{heads.get(number)}]")
unmatched = len(re.findall(r"»\d+\)", joined)) - references
if unmatched:
    faults += 1
    print(f"{unmatched} references without an Id before them")
# Parents before children: inside the block of entry M, "Vater: …»N)" and
# "Mutter: …»N)" must have N < M.
blocks = re.split(r"^(\d+)\) ", text, flags=re.M)
parents = 0
for i in range(1, len(blocks) - 1, 2):
    entry = int(blocks[i])
    body = blocks[i + 1].replace("\n", " ")
    for m in re.finditer(r"(Vater|Mutter): [^\[]*\[\d+\]\s*»(\d+)\)", body):
        parents += 1
        if int(m.group(2)) >= entry:
            faults += 1
            print(f"entry {entry}: {m.group(1)} is entry {m.group(2)}, behind it")
numbers = sorted(heads)
if numbers != list(range(1, len(numbers) + 1)):
    faults += 1
    print("the entry numbers are not 1, 2, … without gaps")
print(f"{len(heads)} entries, {references} references ({parents} to parents), {faults} faults")
sys.exit(1 if faults else 0)
