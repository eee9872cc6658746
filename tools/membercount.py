#!/usr/bin/env python3
"""Counts the member functions and data members declared in one class's body (not in its nested
types), to follow how heavy a window class is:  tools/membercount.py app/mainwindow.h MainWindow

Signals count as functions; constructors and destructors too. A rough reader of C++ (it strips
comments and splits on semicolons and inline bodies), good enough for the project's headers.
"""
import re
import sys


def count(text, cls):
    start = re.search(r'\bclass\s+' + cls + r'\b[^;{]*\{', text)
    if not start:
        sys.exit("%s: no class %s" % (sys.argv[1], cls))
    text = re.sub(r'//[^\n]*', '', text[start.end():])
    depth, statement, statements = 1, '', []
    for ch in text:
        if ch == '{':
            depth += 1
            if depth == 2:
                statements.append(statement)  # an inline body or a nested type ends the declaration
                statement = ''
            continue
        if ch == '}':
            depth -= 1
            if depth == 0:
                break
            continue
        if depth == 1:
            if ch == ';':
                statements.append(statement)
                statement = ''
            else:
                statement += ch
    functions = data = 0
    for s in statements:
        s = re.sub(r'\b(public|protected|private)(\s+slots)?\s*:|\bsignals\s*:|\bQ_OBJECT\b', ' ', s).strip()
        if not s or s.startswith(('using ', 'friend ', 'enum ', 'struct ', 'class ', 'typedef ', 'static_assert')):
            continue
        if s.startswith('=') or s in ('default', 'delete'):
            continue
        head = s.split('=')[0]
        if '(' in head:
            functions += 1
        else:
            data += 1
    return functions, data


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    functions, data = count(open(sys.argv[1]).read(), sys.argv[2])
    print("%s %s: %d member functions, %d data members" % (sys.argv[1], sys.argv[2], functions, data))
