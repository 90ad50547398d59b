#!/usr/bin/env bash
# Gathers the words of the scenes into the message template po/cookaboo.pot, merges it into every
# language of po/LINGUAS, and writes the English catalogue (the scenes' own words) afresh.
# A translator then copies the template to po/LANG.po, translates it and adds LANG to po/LINGUAS.
# Needs python3 and gettext (msgmerge, msgen).
set -euo pipefail
cd "$(dirname "$0")/.."

python3 - <<'PY'
import glob, json

def texts(node, out):
    if isinstance(node, dict):
        t = node.get("text")
        if isinstance(t, dict) and isinstance(t.get("text"), str):
            out.append(t["text"])
        for v in node.values():
            texts(v, out)
    elif isinstance(node, list):
        for v in node:
            texts(v, out)

def quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'

entries = {}  # text -> files, in the order they are met
for path in sorted(glob.glob("scenes/*.json")) + sorted(glob.glob("scenes/prefabs/*.json")):
    scene = json.load(open(path, encoding="utf-8"))
    found = []
    texts(scene, found)
    for t in found:
        # Left out: a placeholder scene's own name, and the loading label the screen rewrites each frame.
        if not t.strip() or t == scene.get("name") or t.startswith("Loading: "):
            continue
        entries.setdefault(t, [])
        if path not in entries[t]:
            entries[t].append(path)

with open("po/cookaboo.pot", "w", encoding="utf-8") as pot:
    pot.write('msgid ""\nmsgstr ""\n"Project-Id-Version: cookaboo\\n"\n"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n"\n'
              '"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n"\n"Language-Team: LANGUAGE <LL@li.org>\\n"\n'
              '"Language: \\n"\n"MIME-Version: 1.0\\n"\n'
              '"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n')
    for t, files in entries.items():
        # gettext's way with a file name that holds spaces: between Unicode isolate marks.
        pot.write("\n#: " + " ".join("\u2068" + f + "\u2069" if " " in f else f for f in files) + "\n")
        pot.write("msgid " + quote(t) + '\nmsgstr ""\n')
print(f"po/cookaboo.pot: {len(entries)} texts")
PY
msgcat --output-file=po/cookaboo.pot po/cookaboo.pot  # gettext's own layout, so merges stay small

while read -r lang; do
  [[ -z "$lang" || "$lang" == \#* ]] && continue
  if [[ "$lang" == en ]]; then
    # English is the scenes' own words: each text is its own translation.
    msgen po/cookaboo.pot | sed -e 's/^"Language: \\n"$/"Language: en\\n"/' \
      -e 's/^"PO-Revision-Date: .*/"PO-Revision-Date: 2026-12-24 00:00+0000\\n"/' \
      -e 's/^"Last-Translator: .*/"Last-Translator: The Cookaboo team <team@cookaboo.example>\\n"/' \
      -e 's/^"Language-Team: .*/"Language-Team: English <team@cookaboo.example>\\n"/' >po/en.po
  else
    msgmerge --quiet --update --backup=none "po/$lang.po" po/cookaboo.pot
  fi
  echo "po/$lang.po"
done <po/LINGUAS
