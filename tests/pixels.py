"""Pixels of a screenshot and the WCAG 2 contrast of the text in them, with
nothing but the standard library (8-bit RGB or RGBA PNG files).

As a command: pixels.py contrast SHOT.png X Y WIDTH HEIGHT prints the
contrast ratio of the text inside that rectangle against its background."""
import collections
import struct
import sys
import zlib


def relative_luminance(rgb):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    la, lb = sorted((relative_luminance(a), relative_luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def _unfilter(rows, width, channels):
    stride = width * channels
    previous = bytearray(stride)
    for row in rows:
        kind, line = row[0], bytearray(row[1:])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + predictor) & 0xFF
        yield bytes(line)
        previous = line


class Image:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows of (r, g, b)

    @classmethod
    def from_png(cls, data):
        assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
        position, idat, header = 8, b"", None
        while position < len(data):
            length, kind = struct.unpack(">I4s", data[position:position + 8])
            body = data[position + 8:position + 8 + length]
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat += body
            position += 12 + length
        width, height, depth, colour_type, _, _, interlace = header
        assert depth == 8 and colour_type in (2, 6) and not interlace, "only 8-bit RGB(A) PNG"
        channels = 3 if colour_type == 2 else 4
        raw = zlib.decompress(idat)
        stride = width * channels + 1
        lines = _unfilter((raw[k * stride:(k + 1) * stride] for k in range(height)), width, channels)
        rows = [[tuple(line[x * channels:x * channels + 3]) for x in range(width)] for line in lines]
        return cls(width, height, rows)

    @classmethod
    def from_file(cls, path):
        with open(path, "rb") as f:
            return cls.from_png(f.read())

    def crop(self, x, y, width, height):
        return Image(width, height, [row[x:x + width] for row in self.rows[y:y + height]])

    def pixels(self):
        return [p for row in self.rows for p in row]

    def count_near(self, colour, distance=60):
        return sum(1 for p in self.pixels() if sum(abs(a - b) for a, b in zip(p, colour)) <= distance)

    def contrast(self):
        """Contrast of the strongest text pixel against the commonest colour,
        the background; anti-aliased edges only lie between the two."""
        pixels = self.pixels()
        background = collections.Counter(pixels).most_common(1)[0][0]
        return max(contrast_ratio(p, background) for p in set(pixels))


if __name__ == "__main__":
    if len(sys.argv) != 7 or sys.argv[1] != "contrast":
        sys.exit("usage: pixels.py contrast SHOT.png X Y WIDTH HEIGHT")
    x, y, w, h = (int(v) for v in sys.argv[3:])
    print(f"{Image.from_file(sys.argv[2]).crop(x, y, w, h).contrast():.2f}")
