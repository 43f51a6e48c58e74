/* Writes the Windows metafile fixtures of the metafile tests with an independent WMF writer
 * (libUEMF's WMF half), one small file per behaviour. Run by make_fixtures.sh.
 *
 * shapes_text.wmf: a placeable metafile of one inch at 100 units per inch, window 100 x 100: a
 * red square (10,10)-(50,50), a blue ellipse (50,50)-(90,90), a green triangle (10,90) (30,60)
 * (50,90) drawn with a brush made after the red one was deleted (it takes the freed slot of the
 * object table), and the black text "WMF" at (55,5) in a 20-unit font. */
#include <stdio.h>
#include <stdlib.h>
#include <uwmf.h>

static WMFTRACK *wt;
static WMFHANDLES *wht;

static void add(char *rec) {
  if (!rec || wmf_append((U_METARECORD *)rec, wt, U_REC_FREE)) {
    fprintf(stderr, "a record could not be made\n");
    exit(1);
  }
}

static U_POINT16 pt(int x, int y) {
  U_POINT16 p = {(int16_t)x, (int16_t)y};
  return p;
}

int main(void) {
  if (wmf_start("shapes_text.wmf", 4096, 4096, &wt) || wmf_htable_create(16, 16, &wht)) return 1;
  U_PAIRF size = {1.0f, 1.0f}; /* inches */
  if (wmf_header_append((U_METARECORD *)U_WMRHEADER_set(&size, 100), wt, U_REC_FREE)) return 1;
  add(U_WMRSETWINDOWORG_set(pt(0, 0)));
  add(U_WMRSETWINDOWEXT_set(pt(100, 100)));
  uint32_t pen, red, blue, green, font;
  add(wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_NULL, 1, colorref_set(0, 0, 0))));
  add(wselectobject_set(pen, wht));
  add(wcreatebrushindirect_set(&red, wht, U_WLOGBRUSH_set(U_BS_SOLID, colorref_set(255, 0, 0), 0)));
  add(wselectobject_set(red, wht));
  add(U_WMRRECTANGLE_set(U_RECT16_set(pt(10, 10), pt(50, 50))));
  add(wcreatebrushindirect_set(&blue, wht, U_WLOGBRUSH_set(U_BS_SOLID, colorref_set(0, 0, 255), 0)));
  add(wselectobject_set(blue, wht));
  add(wdeleteobject_set(&red, wht));
  add(U_WMRELLIPSE_set(U_RECT16_set(pt(50, 50), pt(90, 90))));
  add(wcreatebrushindirect_set(&green, wht, U_WLOGBRUSH_set(U_BS_SOLID, colorref_set(0, 255, 0), 0)));
  add(wselectobject_set(green, wht));
  U_POINT16 tri[3] = {{10, 90}, {30, 60}, {50, 90}};
  add(U_WMRPOLYGON_set(3, tri));
  U_FONT *uf = U_FONT_set(-20, 0, 0, 0, 400, 0, 0, 0, U_ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  add(wcreatefontindirect_set(&font, wht, uf));
  free(uf);
  add(wselectobject_set(font, wht));
  add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  add(U_WMRSETTEXTCOLOR_set(colorref_set(0, 0, 0)));
  add(U_WMREXTTEXTOUT_set(pt(55, 5), 3, 0, "WMF", NULL, U_RECT16_set(pt(0, 0), pt(0, 0))));
  add(U_WMREOF_set());
  if (wmf_finish(wt)) return 1;
  wmf_free(&wt);
  wmf_htable_free(&wht);
  return 0;
}
