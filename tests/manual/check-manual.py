#!/usr/bin/env python3
"""check-manual.py MANUAL.pdf MANUAL.md MANUAL.css: the typeset manual as a
reader gets it, judged against whatever the markdown holds.

Reads the PDF with poppler-utils (pdfinfo, pdftotext, pdfimages) and the
bookmarks and links with qpdf --json. Prints every fault found and ends with
1 when there was one.
"""

import json
import re
import struct
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as etree
from pathlib import Path

MM = 72 / 25.4
# Word boxes are measured from glyph outlines; a hair over the edge is not a
# line running past it.
EDGE_TOLERANCE = 1.0
PPI_TOLERANCE = 1.0
LIST_INDENT_IN = 20 / 25.4


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def normal(text):
    """Ligatures read as their letters, every run of white space as one space."""
    return " ".join(unicodedata.normalize("NFKC", text).split())


# ---- What the markdown holds ----

FENCE = re.compile(r"^(\s*)(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
IMAGE = re.compile(r"!\[([^\]]*)\]\(([^)\s]+)[^)]*\)")


def inline_text(markdown_text):
    """A heading or caption as printed: attribute lists, emphasis and code
    marks gone."""
    text = re.sub(r"\s*\{[:#.][^}]*\}\s*$", "", markdown_text)
    text = re.sub(r"\*\*|__|`", "", text)
    text = re.sub(r"(?<!\w)[*_](\S.*?\S|\S)[*_](?!\w)", r"\1", text)
    return normal(text.replace("\\", ""))


class Manual:
    def __init__(self, source):
        self.headings = []   # (level, text)
        self.code_blocks = []  # lists of lines
        self.images = []     # (caption, file)
        fence = None
        for line in source.read_text(encoding="utf-8").splitlines():
            match = FENCE.match(line)
            if fence is not None:
                if match and match.group(2) == fence[1]:
                    fence = None
                    continue
                # The fence's own indent (a block inside a list) is not the code's.
                indent = fence[0]
                self.code_blocks[-1].append(line[indent:] if line[:indent].isspace() else line)
                continue
            if match:
                fence = (len(match.group(1)), match.group(2))
                self.code_blocks.append([])
                continue
            heading = HEADING.match(line)
            if heading:
                self.headings.append((len(heading.group(1)), inline_text(heading.group(2))))
            for caption, file in IMAGE.findall(line):
                self.images.append((inline_text(caption), source.parent / file))


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG picture")
    return struct.unpack(">II", header[16:24])


def page_margins_mm(css):
    """The @page rule's margins (top, right, bottom, left) in mm."""
    rule = re.search(r"@page\s*\{(.*?)\n\}", css.read_text(encoding="utf-8"), re.S)
    margin = re.search(r"^\s*margin:\s*([^;]+);", rule.group(1) if rule else "", re.M)
    if not margin:
        raise ValueError(f"{css} has no margin in its @page rule")
    values = [float(v.removesuffix("mm")) for v in margin.group(1).split()]
    return (values * 4)[:4] if len(values) == 1 else (values + values)[:4]


# ---- What the PDF holds ----

class Pdf:
    def __init__(self, path):
        self.path = path
        info = run("pdfinfo", str(path))
        self.page_count = int(re.search(r"^Pages:\s*(\d+)", info, re.M).group(1))
        title = re.search(r"^Title:\s*(.*)$", info, re.M)
        self.title = normal(title.group(1)) if title else ""
        self.page_texts = run("pdftotext", str(path), "-").split("\f")[:self.page_count]
        self.pages = self._word_boxes()
        qpdf = json.loads(run("qpdf", "--json=2", "--json-key=outlines", str(path)))
        self.outline = list(self._flatten(qpdf["outlines"], 1))
        self.images = self._images()

    def _word_boxes(self):
        """Per page: its width and its words as (x_min, x_max, y_min, text)."""
        xhtml = run("pdftotext", "-bbox", str(self.path), "-")
        root = etree.fromstring(xhtml)
        namespace = {"x": "http://www.w3.org/1999/xhtml"}
        pages = []
        for page in root.iterfind(".//x:page", namespace):
            words = [(float(w.get("xMin")), float(w.get("xMax")), float(w.get("yMin")), w.text or "")
                     for w in page.iterfind("x:word", namespace)]
            pages.append((float(page.get("width")), words))
        return pages

    def visual_lines(self, page_index):
        """The words of a page gathered into the lines a reader sees, left to right."""
        rows = []
        for x_min, _, y_min, text in sorted(self.pages[page_index][1], key=lambda w: (w[2], w[0])):
            if rows and abs(rows[-1][0] - y_min) < 1.0:
                rows[-1][1].append((x_min, text))
            else:
                rows.append((y_min, [(x_min, text)]))
        return [normal(" ".join(t for _, t in sorted(words))) for _, words in rows]

    def _flatten(self, items, depth):
        for item in items:
            yield depth, normal(item["title"]), item.get("destpageposfrom1")
            yield from self._flatten(item.get("kids", []), depth + 1)

    def _images(self):
        """Drawn pictures in page order: (page, width, height, x-ppi)."""
        images = []
        for line in run("pdfimages", "-list", str(self.path)).splitlines()[2:]:
            fields = line.split()
            if fields[2] != "image":
                continue
            images.append((int(fields[0]), int(fields[3]), int(fields[4]), float(fields[12])))
        return images

    def link_count(self, page):
        """Link annotations on a page (1-based)."""
        data = json.loads(run("qpdf", "--json=1", "--json-key=pages", "--json-key=objects",
                              str(self.path)))
        page_ref = data["pages"][page - 1]["object"]
        objects = data["objects"]
        annotations = objects[page_ref].get("/Annots", [])
        if isinstance(annotations, str):
            annotations = objects[annotations]
        return sum(1 for ref in annotations if objects.get(ref, {}).get("/Subtype") == "/Link")


# ---- The checks ----

class Check:
    def __init__(self, pdf, manual, margins):
        self.pdf, self.manual, self.margins = pdf, manual, margins
        self.faults = []

    def fault(self, text):
        self.faults.append(text)

    def pages_and_footers(self):
        if self.pdf.page_count < 3:
            self.fault(f"{self.pdf.page_count} pages: no room for a title, contents and chapters")
        for number, text in enumerate(self.pdf.page_texts, 1):
            if f"Page {number} of {self.pdf.page_count}" not in normal(text):
                self.fault(f"page {number} has no footer \"Page {number} of {self.pdf.page_count}\"")

    def expected_outline(self):
        """The contents list, then every chapter, section and subsection, nested by level."""
        return [(1, "Contents")] + [(level - 1, text) for level, text in self.manual.headings
                                     if 2 <= level <= 4]

    def headings_and_bookmarks(self):
        title = [text for level, text in self.manual.headings if level == 1]
        if title and title[0] not in normal(self.pdf.page_texts[0]):
            self.fault(f"the title \"{title[0]}\" is not on the first page")
        got = [(depth, title) for depth, title, _ in self.pdf.outline]
        expected = self.expected_outline()
        for index, (want, have) in enumerate(zip(expected, got)):
            if want != have:
                self.fault(f"bookmark {index + 1} is {have}, expected {want} (level, title)")
                break
        if len(got) != len(expected):
            missing = [e for e in expected if e not in got]
            extra = [g for g in got if g not in expected]
            self.fault(f"{len(got)} bookmarks for {len(expected)} headings"
                       f"; missing {missing}, not in the manual {extra}")
        # Each heading is printed on the page its bookmark leads to.
        for depth, title, page in self.pdf.outline:
            if page is None or title not in normal(self.pdf.page_texts[page - 1]):
                self.fault(f"the bookmark \"{title}\" leads to page {page}, which does not show it")

    def contents_list(self):
        first_page = next((p for d, t, p in self.pdf.outline if t == "Contents"), None)
        chapters = [p for d, t, p in self.pdf.outline if t != "Contents"]
        if first_page is None or not chapters:
            self.fault("no contents list to check")
            return
        lines = []
        for page in range(first_page, min(chapters)):
            lines += [normal(line) for line in self.pdf.page_texts[page - 1].splitlines()]
        entries, pending = [], ""
        for line in lines:
            # The page's own title, header and footer are not entries.
            if not line or line in ("Contents", self.pdf.title) or \
                    re.fullmatch(r"Page \d+ of \d+", line):
                continue
            entry = re.fullmatch(r"(.*?)[\s.]*?(?:\s*\.)+\s*(\d+)", pending + line)
            if entry:
                entries.append((entry.group(1).strip(), int(entry.group(2))))
                pending = ""
            else:
                # A long title wraps; its page number ends its last line.
                pending += line + " "
        pages_of = {title: page for depth, title, page in self.pdf.outline}
        listed = [text for level, text in self.manual.headings if level in (2, 3)]
        if [title for title, _ in entries] != listed:
            self.fault(f"the contents list names {[t for t, _ in entries]}, the manual's"
                       f" chapters and sections are {listed}")
        for title, page in entries:
            if not 1 <= page <= self.pdf.page_count or \
                    title not in normal(self.pdf.page_texts[page - 1]):
                self.fault(f"the contents list puts \"{title}\" on page {page}, which does not show it")
            elif pages_of.get(title) != page:
                self.fault(f"the contents list puts \"{title}\" on page {page}, its bookmark on"
                           f" {pages_of.get(title)}")
        links = sum(self.pdf.link_count(page) for page in range(first_page, min(chapters)))
        if links < len(entries):
            self.fault(f"the contents list has {len(entries)} entries but {links} links")

    def pictures(self):
        page_width = self.pdf.pages[0][0]
        text_width_in = (page_width - (self.margins[1] + self.margins[3]) * MM) / 72
        drawn = list(self.pdf.images)
        for caption, file in self.manual.images:
            if not file.is_file():
                self.fault(f"the manual shows {file.name}, which does not exist")
                continue
            width, height = png_size(file)
            place = next((i for i, (_, w, h, _) in enumerate(drawn) if (w, h) == (width, height)),
                         None)
            if place is None:
                self.fault(f"{file.name} ({width} x {height}) is not in the PDF")
                continue
            page, _, _, ppi = drawn[place]
            # Later pictures come later: what was passed is not looked at again.
            drawn = drawn[place + 1:]
            if caption not in normal(self.pdf.page_texts[page - 1]):
                self.fault(f"the caption of {file.name} is not printed on its page {page}:"
                           f" \"{caption}\"")
            # Never blown up past its own 96 dpi, never wider than the text;
            # scaled down only where it had to be. Inside a list the room is
            # the list's indent narrower, hence the allowance.
            # pdfimages rounds the resolution to a whole number: the
            # narrowest width that rounding allows is what is judged.
            printed_in = width / (ppi + 0.5)
            if ppi < 96.0 - PPI_TOLERANCE:
                self.fault(f"{file.name} is blown up to {ppi:.0f} dpi on page {page}")
            if printed_in > text_width_in + EDGE_TOLERANCE / 72:
                self.fault(f"{file.name} prints {printed_in * 25.4:.0f} mm wide on page {page},"
                           f" wider than the text ({text_width_in * 25.4:.0f} mm)")
            if printed_in < text_width_in - LIST_INDENT_IN and ppi > 96.0 + PPI_TOLERANCE:
                self.fault(f"{file.name} is scaled down to {ppi:.0f} dpi on page {page}"
                           f" although its own size fits the text")

    def code_within_margins(self):
        for number, (page_width, words) in enumerate(self.pdf.pages, 1):
            right = page_width - self.margins[1] * MM + EDGE_TOLERANCE
            for x_min, x_max, _, text in words:
                if x_max > right:
                    self.fault(f"page {number}: \"{text}\" ends {(x_max - right) / MM + EDGE_TOLERANCE / MM:.1f} mm"
                               f" past the right margin")
        # Each line of a code block printed whole, on one line, in the order of the manual.
        page = 0
        for block in self.manual.code_blocks:
            for line in block:
                wanted = normal(line)
                if not wanted:
                    continue
                found = next((p for p in range(page, self.pdf.page_count)
                              if any(wanted in seen for seen in self.pdf.visual_lines(p))), None)
                if found is None:
                    self.fault(f"the code line \"{line.strip()}\" is not printed whole on one line")
                else:
                    page = found


def main(argv):
    if len(argv) != 4:
        print("usage: check-manual.py MANUAL.pdf MANUAL.md MANUAL.css", file=sys.stderr)
        return 2
    pdf = Pdf(Path(argv[1]))
    check = Check(pdf, Manual(Path(argv[2])), page_margins_mm(Path(argv[3])))
    check.pages_and_footers()
    check.headings_and_bookmarks()
    check.contents_list()
    check.pictures()
    check.code_within_margins()
    for fault in check.faults:
        print(f"manual: {fault}")
    if check.faults:
        print(f"manual: {len(check.faults)} faults in {argv[1]}")
        return 1
    print(f"manual: {pdf.page_count} pages, {len(pdf.outline)} bookmarks,"
          f" {len(check.manual.images)} pictures, {len(check.manual.code_blocks)} code blocks: all good")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
