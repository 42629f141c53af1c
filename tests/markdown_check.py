"""A Markdown reference as GitHub, GitLab and MkDocs show it.

Usage: markdown_check.py FILE...    checks each file, prints what fails
       markdown_check.py --text FILE  prints the text GitHub shows of FILE

Each file is rendered by GitHub's renderer, cmark-gfm with GitHub's
extensions, and by MkDocs' renderer, Python-Markdown with the extensions
MkDocs turns on by default (toc, tables, fenced_code).

Links: every link to a fragment targets an anchor of the page: in MkDocs,
an id of the rendered page; in GitHub and in GitLab, an explicit <a id>
or the anchor each gives a heading, by its rule (GitHub: the heading's
text in lower case, without what is not a letter, a mark, a number, '_',
'-' or a space, spaces made hyphens, "-1", "-2"... after a repeated one;
GitLab: the same with runs of hyphens made one). No explicit anchor is
also a heading's. Every heading but the first and the document's own
sections is the target of a link.

Text: both renderers show the same text, and neither makes markup that
the document does not write: only headings, paragraphs, lists of bullets,
code and links; a link goes to a fragment or to an address the document
writes as <https://...>, or to a mail address it holds (GitHub makes a
link of one wherever it stands); there are as many headings and list items
as the document writes.
"""

import html
import html.parser
import re
import subprocess
import sys
import unicodedata

import markdown

SECTIONS = {"Commands", "Exit status", "Environment", "Examples", "See also"}
ALLOWED = {"h1", "h2", "h3", "h4", "h5", "h6", "p", "ul", "li", "code", "pre", "a"}


class Page(html.parser.HTMLParser):
    """What a rendered page holds: its tags, ids, links, headings, text."""

    def __init__(self, rendered):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.ids = []  # ids of elements other than headings
        self.links = []
        self.headings = []  # [text, id or None, explicit id or None]
        self.text = []
        self.heading = None
        self.feed(rendered)
        self.close()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append(tag)
        if re.fullmatch(r"h[1-6]", tag):
            self.heading = ["", attrs.get("id"), None]
            self.headings.append(self.heading)
        elif "id" in attrs:
            self.ids.append(attrs["id"])
            if self.heading is not None:
                self.heading[2] = attrs["id"]
        if tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])

    def handle_endtag(self, tag):
        if re.fullmatch(r"h[1-6]", tag):
            self.heading = None

    def handle_data(self, data):
        self.text.append(data)
        if self.heading is not None:
            self.heading[0] += data

    def shown(self):
        return " ".join("".join(self.text).split())


def github_slug(text):
    kept = "".join(
        c
        for c in text.lower()
        if c in "- " or unicodedata.category(c)[0] in "LMN" or unicodedata.category(c) == "Pc"
    )
    return kept.replace(" ", "-")


def gitlab_slug(text):
    return re.sub("-+", "-", github_slug(text))


def anchors(page, slug):
    """The heading anchors a page gets under a rule, repeats numbered."""
    seen = {}
    out = []
    for text, _, _ in page.headings:
        base = slug(text)
        count = seen.get(base, 0)
        seen[base] = count + 1
        out.append(base if count == 0 else f"{base}-{count}")
    return out


def source_blocks(source):
    """How many headings and bullets the document writes, outside code."""
    headings = items = 0
    fence = None
    for line in source.split("\n"):
        opening = re.match(r"(`{3,}|~{3,})", line)
        if fence is None and opening:
            fence = opening.group(1)
        elif fence is not None:
            if line.startswith(fence) and line.strip() == fence[0] * len(line.strip()):
                fence = None
        elif re.match(r"#{1,6} ", line):
            headings += 1
        elif line.startswith("- "):
            items += 1
    return headings, items


def render(path, source):
    github = subprocess.run(
        ["cmark-gfm", "--unsafe"]
        + [a for e in ("table", "strikethrough", "autolink", "tagfilter", "tasklist") for a in ("-e", e)]
        + [path],
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    mkdocs = markdown.markdown(source, extensions=["toc", "tables", "fenced_code"])
    return Page(github), Page(mkdocs)


def check(path):
    problems = []
    with open(path, encoding="utf-8") as file:
        source = file.read()
    github, mkdocs = render(path, source)
    addresses = set(re.findall(r"<(https?://[^<> ]+)>", source))
    headings, items = source_blocks(source)

    for name, page in (("GitHub", github), ("MkDocs", mkdocs)):
        stray = sorted(set(page.tags) - ALLOWED)
        if stray:
            problems.append(f"{name} makes markup the document does not write: {stray}")
        if len(page.headings) != headings:
            problems.append(f"{name} shows {len(page.headings)} headings, the document writes {headings}")
        if page.tags.count("li") != items:
            problems.append(f"{name} shows {page.tags.count('li')} list items, the document writes {items}")
        for link in page.links:
            mail = link.startswith("mailto:") and link[len("mailto:"):] in source
            if not link.startswith("#") and link not in addresses and not mail:
                problems.append(f"{name} links to {link}, which the document does not write as a link")
    if github.shown() != mkdocs.shown():
        shown = github.shown(), mkdocs.shown()
        at = next((i for i, (a, b) in enumerate(zip(*shown)) if a != b), min(map(len, shown)))
        problems.append(
            "GitHub and MkDocs show different text; from character "
            f"{at}:\n  GitHub: {shown[0][at - 20:at + 60]!r}\n  MkDocs: {shown[1][at - 20:at + 60]!r}"
        )

    explicit = set(github.ids)
    rules = {
        "GitHub": anchors(github, github_slug),
        "GitLab": anchors(github, gitlab_slug),
        "MkDocs": [heading[1] for heading in mkdocs.headings],
    }
    fragments = [html.unescape(link[1:]) for link in github.links if link.startswith("#")]
    if not fragments:
        problems.append("no link to a part of the page")
    for name, own in rules.items():
        clash = explicit & set(own)
        if clash:
            problems.append(f"{name}: explicit anchors are also headings' anchors: {sorted(clash)}")
        targets = explicit | set(own) if name != "MkDocs" else set(mkdocs.ids) | set(own)
        for fragment in sorted(set(fragments) - targets):
            problems.append(f"{name}: the link to #{fragment} targets no anchor")
        for (text, _, explicit_id), anchor in zip(github.headings[1:], own[1:]):
            if text not in SECTIONS and (explicit_id or anchor) not in fragments:
                problems.append(f"{name}: nothing links to the heading '{text}'")
    return problems


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--text":
        with open(arguments[1], encoding="utf-8") as file:
            print(render(arguments[1], file.read())[0].shown())
        return 0
    failed = False
    for path in arguments:
        for problem in check(path):
            print(f"{path}: {problem}")
            failed = True
    return 1 if failed or not arguments else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
