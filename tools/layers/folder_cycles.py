#!/usr/bin/env python3
"""Fails when two folders of src/ include each other, directly or through others.

A folder is a directory holding sources (src/core, src/clients/chat, src/chat,
src/widgets/draw ...); an include of "a/b/C.h" is an edge from the including
file's folder to the folder of the included file. The layers' include roots
already keep every include pointing down or sideways within a layer; this
check keeps the folders of one layer (the clients of different subsystems,
say) from leaning on each other in a circle.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_graph(src):
    graph = {}
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            here = os.path.relpath(root, src)
            with open(os.path.join(root, name), encoding='utf-8') as source:
                for target in INCLUDE.findall(source.read()):
                    there = os.path.dirname(target)
                    if there != here and os.path.isdir(os.path.join(src, there)):
                        graph.setdefault(here, set()).add(there)
    return graph


def cycles(graph):
    """Each strongly connected group of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for next_node in sorted(graph.get(node, ())):
            if next_node not in index:
                visit(next_node)
                low[node] = min(low[node], low[next_node])
            elif next_node in on_stack:
                low[node] = min(low[node], index[next_node])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'src')
    graph = folder_graph(src)
    found = cycles(graph)
    for group in found:
        print('folders that include each other: ' + ', '.join(group))
        for folder in group:
            print('  ' + folder + ' -> ' + ', '.join(sorted(set(graph[folder]) & set(group))))
    print(f'{len(graph)} folders, {len(found)} cycles')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
