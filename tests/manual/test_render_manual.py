#!/usr/bin/env python3
"""The manual's renderer and its check on small manuals made for the purpose.

usage: test_render_manual.py render-manual.py check-manual.py manual.css
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from PIL import Image

RENDERER = CHECKER = STYLESHEET = None

# A wide screen picture and a small crop; a numbered list whose second item
# holds a code block and a picture directly followed by the next item.
MANUAL = """# Small manual

**For the tests of the renderer**

Opening words.

![The whole window](wide.png)

## 1. First chapter

Words with a path: {paths}

### A section

1. **Step one.** Do this.
2. **Step two.** Type:

   ```
   trelvix-cli search --format csv    # one line of code
   ```
3. **Step three.** Look at the crop.

   ![A small crop](small.png)
4. **Step four.** Done.

## 2. Second chapter

| Column | Meaning |
|---|---|
| A | first |

```
{code}
```
"""

# Paths at every offset from the line's end, so that some land where a line
# would break.
PATHS = " ".join(f"{'word ' * n}/usr/share/doc/trelvix/trelvix.pdf" for n in range(14))


def write_manual(folder, code="echo short", extra=""):
    Image.new("RGB", (1366, 768), "navy").save(folder / "wide.png")
    Image.new("RGB", (200, 100), "teal").save(folder / "small.png")
    source = folder / "manual.md"
    source.write_text(MANUAL.format(paths=PATHS, code=code) + extra, encoding="utf-8")
    return source


def render(source, pdf):
    return subprocess.run([sys.executable, RENDERER, str(source), str(pdf), "Small manual 1.0"],
                          capture_output=True, text=True)


def check(pdf, source):
    return subprocess.run([sys.executable, CHECKER, str(pdf), str(source), STYLESHEET],
                          capture_output=True, text=True)


class WellMadeManual(unittest.TestCase):
    """One small manual rendered once and looked at from several sides."""

    @classmethod
    def setUpClass(cls):
        cls.folder_object = tempfile.TemporaryDirectory()
        cls.folder = Path(cls.folder_object.name)
        cls.source = write_manual(cls.folder)
        cls.pdf = cls.folder / "manual.pdf"
        cls.rendered = render(cls.source, cls.pdf)

    @classmethod
    def tearDownClass(cls):
        cls.folder_object.cleanup()

    def setUp(self):
        self.assertEqual(self.rendered.returncode, 0, self.rendered.stderr)

    def test_it_passes_the_check(self):
        checked = check(self.pdf, self.source)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertIn("2 pictures", checked.stdout)

    def test_the_small_picture_keeps_its_size_and_the_wide_one_fits_the_text(self):
        listing = subprocess.run(["pdfimages", "-list", str(self.pdf)], check=True,
                                 capture_output=True, text=True).stdout.splitlines()[2:]
        ppi = {(int(f[3]), int(f[4])): float(f[12]) for f in map(str.split, listing)}
        self.assertAlmostEqual(ppi[(200, 100)], 96, delta=1)
        # 1366 pixels across A4's 170 mm of text.
        self.assertAlmostEqual(ppi[(1366, 768)], 1366 / (170 / 25.4), delta=2)

    def test_a_path_in_running_text_is_never_broken(self):
        text = subprocess.run(["pdftotext", "-f", "3", "-l", "3", str(self.pdf), "-"], check=True,
                              capture_output=True, text=True).stdout
        whole = sum(line.count("/usr/share/doc/trelvix/trelvix.pdf") for line in text.splitlines())
        self.assertEqual(whole, 14, text)


class FaultyManual(unittest.TestCase):
    def setUp(self):
        self.folder_object = tempfile.TemporaryDirectory()
        self.folder = Path(self.folder_object.name)
        self.pdf = self.folder / "manual.pdf"

    def tearDown(self):
        self.folder_object.cleanup()

    def test_a_missing_picture_is_an_error_naming_it_and_leaves_no_pdf(self):
        source = write_manual(self.folder, extra="\n![Gone](screenshot.png)\n")
        rendered = render(source, self.pdf)
        self.assertEqual(rendered.returncode, 1)
        self.assertIn("screenshot.png, which does not exist", rendered.stderr)
        self.assertFalse(self.pdf.exists())

    def test_the_check_finds_a_code_line_past_the_margin(self):
        source = write_manual(self.folder, code="echo " + "x" * 195)
        self.assertEqual(render(source, self.pdf).returncode, 0)
        checked = check(self.pdf, source)
        self.assertEqual(checked.returncode, 1, checked.stdout)
        self.assertIn("past the right margin", checked.stdout)

    def test_the_check_finds_a_heading_the_pdf_lacks(self):
        source = write_manual(self.folder)
        self.assertEqual(render(source, self.pdf).returncode, 0)
        # The markdown gains a section after the PDF was made.
        with open(source, "a", encoding="utf-8") as more:
            more.write("\n### A later section\n\nMore words.\n")
        checked = check(self.pdf, source)
        self.assertEqual(checked.returncode, 1, checked.stdout)
        self.assertIn("missing [(2, 'A later section')]", checked.stdout)
        self.assertIn("the contents list names", checked.stdout)


if __name__ == "__main__":
    RENDERER, CHECKER, STYLESHEET = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
