#!/bin/sh
# Makes the small JPEG fixtures of the PDF image tests with ImageMagick (an independent encoder).
set -e
cd "$(dirname "$0")"
convert -size 8x8 xc:gray50 -colorspace Gray -quality 90 -strip grey_8x8.jpg
convert -size 16x8 xc:red -interlace JPEG -quality 90 -strip progressive_red_16x8.jpg
# ImageMagick writes CMYK JPEGs with the Adobe marker and inverted samples, as most producers do.
convert -size 8x8 xc:red -colorspace CMYK -quality 95 cmyk_adobe_red_8x8.jpg
head -c 40 grey_8x8.jpg > truncated_grey.jpg
