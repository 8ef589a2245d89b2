"""Messages are bounded per page: a text is printed 100 times at most within
a page (or within what comes before the first page), and when the page ends
one line says how many more of that text were suppressed. A file with a few
messages prints exactly what it printed before; -q still prints no message."""

import unittest

from conversion import ConversionTestCase
from pdfwriter import simple_pdf

FONTS = {"F1": "Helvetica"}


def unknown_operators(count, name=b"foo"):
    return b"BT /F1 12 Tf 72 720 Td (text) Tj ET\n" + b" ".join([name] * count)


class MessageBoundsTest(ConversionTestCase):
    OPTIONS = ("-stdout",)

    def lines(self, done, text):
        return [line for line in done.stderr.splitlines() if text in line]

    def test_a_text_repeated_on_a_page_is_counted_past_a_hundred(self):
        done = self.convert(simple_pdf([unknown_operators(150), unknown_operators(3, b"bar")],
                                       fonts=FONTS))
        self.assertEqual(done.status, 0)
        self.assertEqual(len(self.lines(done, b"Unknown operator 'foo'")), 100)
        self.assertEqual(self.lines(done, b"suppressed"),
                         [b"Error: 50 more messages \"Unknown operator '%s'\" suppressed"])
        # The summary ends the first page; the next starts counting afresh.
        lines = done.stderr.splitlines()
        summary = lines.index(b"Error: 50 more messages \"Unknown operator '%s'\" suppressed")
        self.assertEqual(lines[summary - 1], b"Page-1")
        self.assertLess(summary, lines.index(b"Page-2"))
        self.assertEqual(len(self.lines(done, b"Unknown operator 'bar'")), 3)
        self.assertIn(b"text", done.stdout)

    def test_a_hundred_print_without_a_summary(self):
        done = self.convert(simple_pdf([unknown_operators(100)], fonts=FONTS))
        self.assertEqual(len(self.lines(done, b"Unknown operator")), 100)
        self.assertEqual(self.lines(done, b"suppressed"), [])

    def test_quiet_prints_nothing(self):
        self.OPTIONS = ("-q", "-stdout")
        done = self.convert(simple_pdf([unknown_operators(500)], fonts=FONTS))
        self.assertNotIn(b"Error", done.stderr)


if __name__ == "__main__":
    unittest.main()
