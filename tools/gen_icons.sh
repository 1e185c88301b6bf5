#!/usr/bin/env bash
# Renders packaging/icons/quillon.svg into the PNG sizes the desktop's icon theme asks for. The
# PNGs are committed; run this after changing the SVG (needs ImageMagick with SVG support).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 32 48 64 128 256; do
  convert -background none -density 384 quillon.svg -resize ${size}x${size} -depth 8 "quillon-${size}.png"
done
