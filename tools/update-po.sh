#!/usr/bin/env bash
# Gathers the words of the scenes, the loading line, the menu entry and the software-centre page
# into the message template po/cookaboo.pot, merges it into every language of po/LINGUAS, and
# writes the English catalogue (the scenes' own words) afresh. A translator then copies the
# template to po/LANG.po, translates it and adds LANG to po/LINGUAS.
# Needs python3 and gettext (xgettext, msgcat, msgmerge, msgen).
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

TMP=$tmp python3 - <<'PY'
import glob, json, os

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

with open(os.environ["TMP"] + "/scenes.pot", "w", encoding="utf-8") as pot:
    pot.write('msgid ""\nmsgstr ""\n"Project-Id-Version: cookaboo\\n"\n"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n"\n'
              '"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n"\n"Language-Team: LANGUAGE <LL@li.org>\\n"\n'
              '"Language: \\n"\n"MIME-Version: 1.0\\n"\n'
              '"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n'
              '"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"\n')
    # The loading screen writes its line itself, with the number in it; {n} stands for the number.
    pot.write('\n#. {n} is how much of the next scene has loaded, in per cent\n#: shell/LoadingScene.cpp\n'
              'msgid "Loading: {n}%"\nmsgid_plural "Loading: {n}%"\nmsgstr[0] ""\nmsgstr[1] ""\n')
    for t, files in entries.items():
        # gettext's way with a file name that holds spaces: between Unicode isolate marks.
        pot.write("\n#: " + " ".join("\u2068" + f + "\u2069" if " " in f else f for f in files) + "\n")
        pot.write("msgid " + quote(t) + '\nmsgstr ""\n')
print(f"po/cookaboo.pot: {len(entries)} texts of the scenes")
PY
# The menu entry's generic name and comment, and the software-centre page (its name, keywords and
# release notes are marked as not for translation).
xgettext --from-code=UTF-8 -L Desktop -k --keyword=GenericName --keyword=Comment \
  --output="$tmp/desktop.pot" dist/com.cookaboo.kitchen.desktop.in
xgettext --from-code=UTF-8 --its=/usr/share/gettext/its/metainfo.its \
  --output="$tmp/metainfo.pot" dist/com.cookaboo.kitchen.metainfo.xml.in
# gettext's own layout, so merges stay small
msgcat --use-first --output-file=po/cookaboo.pot "$tmp/scenes.pot" "$tmp/desktop.pot" "$tmp/metainfo.pot"

while read -r lang; do
  [[ -z "$lang" || "$lang" == \#* ]] && continue
  if [[ "$lang" == en ]]; then
    # English is the scenes' own words: each text is its own translation.
    msgen po/cookaboo.pot | sed -e 's/^"Language: \\n"$/"Language: en\\n"/' \
      -e 's/^"PO-Revision-Date: .*/"PO-Revision-Date: 2026-12-24 00:00+0000\\n"/' \
      -e 's/^"Last-Translator: .*/"Last-Translator: The Cookaboo developers <team@cookaboo.example>\\n"/' \
      -e 's/^"Language-Team: .*/"Language-Team: English <team@cookaboo.example>\\n"/' \
      -e 's/^"Plural-Forms: .*/"Plural-Forms: nplurals=2; plural=(n != 1);\\n"/' >po/en.po
  else
    msgmerge --quiet --update --backup=none "po/$lang.po" po/cookaboo.pot
  fi
  echo "po/$lang.po"
done <po/LINGUAS
