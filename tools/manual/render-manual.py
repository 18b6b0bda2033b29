#!/usr/bin/env python3
"""render-manual.py INPUT.md OUTPUT.pdf TITLE: the manual as a PDF, at build time.

Markdown becomes HTML (python3-markdown), and WeasyPrint lays the HTML out as
pages with manual.css beside this script: the contents list, the bookmarks,
the running header and the "Page N of M" footer all come from the stylesheet.
"""

import html
import re
import sys
import xml.etree.ElementTree as etree
from pathlib import Path

import markdown
from markdown.extensions import Extension
from markdown.preprocessors import Preprocessor
from markdown.treeprocessors import Treeprocessor

# A path or a Windows folder in running text: a reader types it as one piece,
# so a line break inside it would read as a space or a different path.
PATH_PATTERN = re.compile(
    r"(?<![\w/])(?:/[\w.+-]+)+/?"
    # A Windows folder's name may hold a space ("Program Files"): taken in
    # where a backslash follows it, so the words after a path stay apart.
    r"|\b[A-Z]:\\(?:[\w.+-]+(?: [\w.+-]+)*\\)*(?:[\w.+-]+)?"
    r"|\bHKEY_[A-Z_]+(?:\\[\w.+-]+)*")

# Elements whose text is left as written: code is already kept whole, and a
# heading's text is what the bookmarks and the contents list repeat.
VERBATIM = {"code", "pre", "h1", "h2", "h3", "h4", "h5", "h6", "a"}


FENCE = re.compile(r"^\s*(```|~~~)")
IMAGE_LINE = re.compile(r"^\s*!\[[^\]]*\]\([^)]*\)\s*$")


class BlockSpacing(Preprocessor):
    """Python-Markdown reads a list item that directly follows a code block or
    a picture as more of the same paragraph; a blank line there keeps the
    list a list, as any other Markdown reader would see it."""

    def run(self, lines):
        spaced, fence = [], None
        for index, line in enumerate(lines):
            spaced.append(line)
            following = lines[index + 1] if index + 1 < len(lines) else ""
            match = FENCE.match(line)
            closes = False
            if fence is None and match:
                fence = match.group(1)
            elif fence is not None and match and match.group(1) == fence:
                fence, closes = None, True
            if fence is None and following.strip() and (closes or IMAGE_LINE.match(line)):
                spaced.append("")
        return spaced


class FigureProcessor(Treeprocessor):
    """A paragraph holding only an image becomes a figure whose caption is
    the image's alt text, so that the caption prints under the picture."""

    def run(self, root):
        for parent in root.iter():
            for index, child in enumerate(list(parent)):
                if child.tag != "p" or len(child) != 1 or child[0].tag != "img":
                    continue
                image = child[0]
                if (child.text or "").strip() or (image.tail or "").strip():
                    continue
                figure = etree.Element("figure")
                image.tail = None
                figure.append(image)
                caption = etree.SubElement(figure, "figcaption")
                caption.text = image.get("alt", "")
                figure.tail = child.tail
                parent.remove(child)
                parent.insert(index, figure)


class PathProcessor(Treeprocessor):
    """Wraps paths in running text in a span that the stylesheet keeps on
    one line."""

    def run(self, root):
        self._walk(root)

    def _walk(self, element):
        if element.tag in VERBATIM:
            return
        for child in list(element):
            self._walk(child)
        self._split_text(element)
        for child in list(element):
            self._split_tail(element, child)

    @staticmethod
    def _spans(text):
        """The text before the first path, then (path span, text after) pairs."""
        pieces = PATH_PATTERN.split(text)
        paths = PATH_PATTERN.findall(text)
        spans = []
        for path, after in zip(paths, pieces[1:]):
            span = etree.Element("span", {"class": "path"})
            span.text = path
            span.tail = after
            spans.append(span)
        return pieces[0], spans

    def _split_text(self, element):
        if not element.text or not PATH_PATTERN.search(element.text):
            return
        element.text, spans = self._spans(element.text)
        for offset, span in enumerate(spans):
            element.insert(offset, span)

    def _split_tail(self, parent, child):
        if not child.tail or not PATH_PATTERN.search(child.tail):
            return
        child.tail, spans = self._spans(child.tail)
        position = list(parent).index(child) + 1
        for offset, span in enumerate(spans):
            parent.insert(position + offset, span)


class ManualExtension(Extension):
    def extendMarkdown(self, md):
        # Before the fenced blocks are taken out (priority 32).
        md.preprocessors.register(BlockSpacing(md), "manual_block_spacing", 40)
        # After the inline patterns (priority 20) have made the images.
        md.treeprocessors.register(FigureProcessor(md), "manual_figures", 5)
        md.treeprocessors.register(PathProcessor(md), "manual_paths", 4)


def heading_text(token):
    return html.unescape(token["name"])


def contents_list(tokens):
    """The chapters and their sections, each a link whose page number the
    stylesheet adds with target-counter()."""
    items = []
    for token in tokens:
        entry = (f'<li class="level{token["level"]}">'
                 f'<a href="#{token["id"]}">{html.escape(heading_text(token))}</a>')
        children = token.get("children") or []
        if children:
            entry += "<ul>" + contents_list(children) + "</ul>"
        items.append(entry + "</li>")
    return "".join(items)


def render_html(source, title):
    converter = markdown.Markdown(
        extensions=["tables", "pymdownx.superfences", "attr_list",
                    "toc", ManualExtension()],
        extension_configs={"toc": {"toc_depth": "2-3"},
                           # Plain code blocks: the manual's are commands and files.
                           "pymdownx.highlight": {"use_pygments": False}},
        # The manual indents a numbered item's further paragraphs, code and
        # lists by three spaces, under the item's text.
        tab_length=3)
    body = converter.convert(source)
    # The title page holds what comes before the first chapter; the contents
    # list follows it on its own page.
    first_chapter = body.find("<h2")
    if first_chapter < 0:
        raise ValueError("the manual has no chapter (a line beginning with '## ')")
    title_page, chapters = body[:first_chapter], body[first_chapter:]
    chapter_tokens = [t for level1 in converter.toc_tokens
                      for t in (level1.get("children") or [])
                      ] if converter.toc_tokens and converter.toc_tokens[0]["level"] == 1 \
        else converter.toc_tokens
    return (
        '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">'
        f"<title>{html.escape(title)}</title>"
        f'<meta name="description" content="{html.escape(title)}">'
        "</head><body>"
        f'<section class="title-page">{title_page}</section>'
        '<nav class="contents"><h2 class="contents-title">Contents</h2>'
        f"<ul>{contents_list(chapter_tokens)}</ul></nav>"
        f'<main>{chapters}</main>'
        "</body></html>")


def css_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(argv):
    if len(argv) != 4:
        print("usage: render-manual.py INPUT.md OUTPUT.pdf TITLE", file=sys.stderr)
        return 2
    source, output, title = Path(argv[1]), Path(argv[2]), argv[3]
    # Imported here so that a missing package reports itself after the usage.
    import weasyprint

    document_html = render_html(source.read_text(encoding="utf-8"), title)
    # WeasyPrint only warns about a picture it cannot load; a manual without
    # its pictures must not pass as built.
    for picture in re.findall(r'<img [^>]*src="([^"]+)"', document_html):
        if not (source.parent / html.unescape(picture)).is_file():
            print(f"render-manual.py: {source} shows {picture}, which does not exist",
                  file=sys.stderr)
            return 1
    stylesheets = [
        weasyprint.CSS(filename=str(Path(__file__).with_name("manual.css"))),
        # The title goes into the footer of every page.
        weasyprint.CSS(string="@page { @bottom-left { content: %s } }"
                       % css_string(title)),
    ]
    document = weasyprint.HTML(string=document_html,
                               base_url=str(source.parent.resolve()) + "/")
    try:
        rendered = document.render(stylesheets=stylesheets)
        rendered.write_pdf(str(output))
    except Exception:
        # No half-written manual is left for the build to take as done.
        output.unlink(missing_ok=True)
        raise
    print(f"{output}: {len(rendered.pages)} pages")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
