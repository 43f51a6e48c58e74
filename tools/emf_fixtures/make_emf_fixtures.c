/* Writes the enhanced metafile fixtures of the metafile tests with an independent EMF writer
 * (libUEMF), one small file per behaviour, named after what it holds. Every picture is
 * 100 x 100 pixels on a 96-dpi reference device. Run by make_fixtures.sh. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uemf.h>
#include <uemf_utf.h>

static EMFTRACK *et;
static EMFHANDLES *eht;

static void add(char *rec) {
  if (!rec || emf_append((U_ENHMETARECORD *)rec, et, U_REC_FREE)) {
    fprintf(stderr, "a record could not be made\n");
    exit(1);
  }
}

static void begin(const char *name) {
  if (emf_start(name, 4096, 4096, &et) || emf_htable_create(16, 16, &eht)) exit(1);
  U_RECTL bounds = {0, 0, 99, 99};
  U_RECTL frame = {0, 0, 2646, 2646}; /* 100 px at 96 dpi in 0.01 mm */
  add(U_EMRHEADER_set(bounds, frame, NULL, 0, NULL, sizel_set(1920, 1440), sizel_set(508, 381), 0));
}

static void end(void) {
  add(U_EMREOF_set(0, NULL, et));
  if (emf_finish(et, eht)) exit(1);
  emf_free(&et);
  emf_htable_free(&eht);
}

static uint32_t brush(uint8_t r, uint8_t g, uint8_t b) {
  uint32_t ih;
  add(createbrushindirect_set(&ih, eht, logbrush_set(U_BS_SOLID, colorref_set(r, g, b), 0)));
  add(selectobject_set(ih, eht));
  return ih;
}

/* DejaVu Sans, em height px, ANSI character set, selected, on a transparent background. */
static void font(int px) {
  uint16_t *face = U_Utf8ToUtf16le("DejaVu Sans", 0, NULL);
  U_LOGFONT lf = logfont_set(-px, 0, 0, 0, 400, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, face);
  uint32_t ih;
  add(extcreatefontindirectw_set(&ih, eht, (char *)&lf, NULL));
  add(selectobject_set(ih, eht));
  free(face);
  add(U_EMRSETBKMODE_set(U_TRANSPARENT));
}

static void nullpen(void) { add(selectobject_set(U_NULL_PEN, eht)); }

static U_RECTL rect(int l, int t, int r, int b) {
  U_RECTL x = {l, t, r, b};
  return x;
}

int main(void) {
  /* Anisotropic: window 1000 x 500 on a 100 x 100 viewport; a 500 square fills 50 x 100 pixels. */
  begin("mapping_anisotropic.emf");
  nullpen();
  brush(255, 0, 0);
  add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
  add(U_EMRSETWINDOWEXTEX_set(sizel_set(1000, 500)));
  add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(100, 100)));
  add(U_EMRRECTANGLE_set(rect(0, 0, 500, 500)));
  end();

  /* Isotropic: the same extents keep one scale, the smaller: the square fills 50 x 50 pixels. */
  begin("mapping_isotropic.emf");
  nullpen();
  brush(255, 0, 0);
  add(U_EMRSETMAPMODE_set(U_MM_ISOTROPIC));
  add(U_EMRSETWINDOWEXTEX_set(sizel_set(1000, 500)));
  add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(100, 100)));
  add(U_EMRRECTANGLE_set(rect(0, 0, 500, 500)));
  end();

  /* Saved states: red, saved; blue, saved; green; restore two levels back: the square is red. */
  begin("restore_two_levels.emf");
  nullpen();
  brush(255, 0, 0);
  add(U_EMRSAVEDC_set());
  brush(0, 0, 255);
  add(U_EMRSAVEDC_set());
  brush(0, 255, 0);
  add(U_EMRRESTOREDC_set(-2));
  add(U_EMRRECTANGLE_set(rect(10, 10, 30, 30)));
  end();

  /* 8-bit text in Windows-1252: e acute and a dagger at (10, 20), 30 pixels high, 18 apart,
   transparent. */
  begin("text_8bit_1252.emf");
  {
    font(30);
    char text[] = "\xE9\x86";
    U_POINTL ref = {10, 20};
    uint32_t dx[2] = {18, 18};
    char *emrtext = emrtext_set(ref, 2, 1, text, 0, rect(0, 0, 0, 0), dx);
    add(U_EMREXTTEXTOUTA_set(rect(0, 0, -1, -1), U_GM_COMPATIBLE, 1, 1, (PU_EMRTEXT)emrtext));
    free(emrtext);
  }
  end();

  /* A 2 x 2 24-bit bitmap stretched over 0..40: red on the left, blue on the right. */
  begin("bitmap_24bit.emf");
  {
    char px[16] = {0, 0, (char)255, (char)255, 0, 0, 0, 0, 0, 0, (char)255, (char)255, 0, 0, 0, 0};
    U_BITMAPINFOHEADER bh = bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, 16, 0, 0, 0, 0);
    PU_BITMAPINFO bmi = bitmapinfo_set(bh, NULL);
    U_POINTL dest = {0, 0}, cdest = {40, 40}, src = {0, 0}, csrc = {2, 2};
    add(U_EMRSTRETCHDIBITS_set(rect(0, 0, 39, 39), dest, cdest, src, csrc, U_DIB_RGB_COLORS, U_SRCCOPY, bmi, 16, px));
    free(bmi);
  }
  end();

  /* A 16-bit polygon, black pen and blue brush: a triangle. */
  begin("polygon16.emf");
  {
    uint32_t ih;
    U_POINT w = {1, 1};
    add(createpen_set(&ih, eht, logpen_set(U_PS_SOLID, w, colorref_set(0, 0, 0))));
    add(selectobject_set(ih, eht));
    brush(0, 0, 255);
    U_POINT16 pts[3] = {{10, 10}, {90, 10}, {10, 90}};
    add(U_EMRPOLYGON16_set(rect(10, 10, 90, 90), 3, pts));
  }
  end();

  /* A path of two figures filled: a square from moves and lines with a square hole inside it. */
  begin("path_with_hole.emf");
  nullpen();
  brush(255, 0, 0);
  add(U_EMRBEGINPATH_set());
  {
    U_POINTL outer[3] = {{60, 10}, {60, 60}, {10, 60}};
    U_POINTL inner[3] = {{40, 20}, {40, 40}, {20, 40}};
    add(U_EMRMOVETOEX_set(point32_set(10, 10)));
    add(U_EMRPOLYLINETO_set(rect(10, 10, 60, 60), 3, outer));
    add(U_EMRCLOSEFIGURE_set());
    add(U_EMRMOVETOEX_set(point32_set(20, 20)));
    add(U_EMRPOLYLINETO_set(rect(20, 20, 40, 40), 3, inner));
    add(U_EMRCLOSEFIGURE_set());
  }
  add(U_EMRENDPATH_set());
  add(U_EMRFILLPATH_set(rect(10, 10, 60, 60)));
  end();

  /* A world transform turning by 30 degrees about (50, 50): a green bar from (20, 40) to (80, 60)
   drawn turned. */
  begin("world_transform_rotated.emf");
  nullpen();
  brush(0, 160, 0);
  {
    const float c = 0.8660254f, s = 0.5f;
    add(U_EMRSETWORLDTRANSFORM_set(xform_set(c, s, -s, c, 50 - 50 * c + 50 * s, 50 - 50 * s - 50 * c)));
    add(U_EMRRECTANGLE_set(rect(20, 40, 80, 60)));
  }
  end();

  /* An ellipse and a rounded rectangle, yellow, outlined by a 3-pixel black pen. */
  begin("ellipse_and_round_rect.emf");
  {
    uint32_t ih;
    U_POINT w = {3, 3};
    add(createpen_set(&ih, eht, logpen_set(U_PS_SOLID, w, colorref_set(0, 0, 0))));
    add(selectobject_set(ih, eht));
    brush(255, 220, 0);
    add(U_EMRELLIPSE_set(rect(10, 10, 90, 50)));
    add(U_EMRROUNDRECT_set(rect(10, 60, 90, 90), sizel_set(20, 20)));
  }
  end();

  /* UTF-16 text placed by its advances, wider than the font's own: "Ab Cd" at (5, 30), 24 pixels
   high, 18 pixels apart, black on a transparent background. */
  begin("text_advances_utf16.emf");
  {
    font(24);
    add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
    uint16_t *text = U_Utf8ToUtf16le("Ab Cd", 0, NULL);
    U_POINTL ref = {5, 30};
    uint32_t dx[5] = {18, 18, 18, 18, 18};
    char *emrtext = emrtext_set(ref, 5, 2, text, 0, rect(0, 0, 0, 0), dx);
    add(U_EMREXTTEXTOUTW_set(rect(0, 0, -1, -1), U_GM_COMPATIBLE, 1, 1, (PU_EMRTEXT)emrtext));
    free(emrtext);
    free(text);
  }
  end();
  return 0;
}
