# Writes DOCX files the way R users make reports with the officer and flextable packages: the
# package's own template (its styles, French style ids), headings, formatted paragraphs, data
# frames as tables in the template's table styles, flextable tables under each of its themes,
# merges, shading and borders, a table of contents, pictures, landscape sections, headers and
# footers with page fields. Used by other_producers_fidelity.sh when Rscript, officer and flextable
# are installed.
#
# Usage: Rscript other_producers_officer.R OUTPUT_DIR
suppressPackageStartupMessages({
  library(officer)
  library(flextable)
})
out <- commandArgs(trailingOnly = TRUE)[1]
save <- function(doc, name) print(doc, target = file.path(out, paste0("rof_", name, ".docx")))

words <- c("lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do",
           "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore", "magna", "aliqua")
filler <- function(n, seed) {
  set.seed(seed)
  s <- paste(sample(words, n, replace = TRUE), collapse = " ")
  paste0(toupper(substring(s, 1, 1)), substring(s, 2), ".")
}
cars <- head(mtcars, 12)
cars <- cbind(model = rownames(cars), cars[, 1:6])
rownames(cars) <- NULL
flowers <- iris[c(1:4, 51:54, 101:104), ]

# A PNG of our own, drawn with base graphics.
png_file <- file.path(tempdir(), "bars.png")
png(png_file, width = 600, height = 360)
barplot(cars$mpg, names.arg = seq_len(nrow(cars)), col = "steelblue", main = "Miles per gallon")
invisible(dev.off())

# 1. Headings, paragraphs and formatted runs.
doc <- read_docx()
doc <- body_add_par(doc, "Quarterly report", style = "heading 1")
for (i in 1:3) doc <- body_add_par(doc, filler(60, i), style = "Normal")
doc <- body_add_par(doc, "Details", style = "heading 2")
doc <- body_add_fpar(doc, fpar(ftext("Bold red ", prop = fp_text(bold = TRUE, color = "red", font.size = 14)),
                               ftext("then italic ", prop = fp_text(italic = TRUE)),
                               ftext("and underlined", prop = fp_text(underlined = TRUE)),
                               fp_p = fp_par(text.align = "justify", padding.bottom = 6)))
doc <- body_add_par(doc, "A centred line", style = "centered")
doc <- body_add_par(doc, "Sub-details", style = "heading 3")
for (i in 4:6) doc <- body_add_par(doc, filler(80, i), style = "Normal")
save(doc, "paragraphs")

# 2. Data frames as tables in the template's table styles.
doc <- read_docx()
doc <- body_add_par(doc, "Tables in the template's styles", style = "heading 1")
doc <- body_add_table(doc, cars, style = "table_template")
doc <- body_add_par(doc, "", style = "Normal")
doc <- body_add_table(doc, head(flowers, 6), style = "Light List Accent 2", first_column = TRUE)
doc <- body_add_par(doc, "", style = "Normal")
doc <- body_add_table(doc, head(cars, 5), style = "Table Professional", header = TRUE, last_row = TRUE)
save(doc, "df_tables")

# 3. flextable themes, one table each.
themes <- list(vanilla = theme_vanilla, booktabs = theme_booktabs, box = theme_box, zebra = theme_zebra,
               tron = theme_tron_legacy, alafoli = theme_alafoli, vader = theme_vader)
doc <- read_docx()
for (name in names(themes)) {
  doc <- body_add_par(doc, paste("Theme", name), style = "heading 2")
  ft <- autofit(themes[[name]](flextable(head(cars, 6))))
  doc <- body_add_flextable(doc, ft)
}
save(doc, "ft_themes")

# 4. flextable: merges, header rows, shading, borders, alignment, widths.
ft <- flextable(flowers)
ft <- merge_v(ft, j = "Species")
ft <- add_header_row(ft, values = c("Sepal", "Petal", ""), colwidths = c(2, 2, 1))
ft <- theme_box(ft)
ft <- bg(ft, bg = "#DDEEFF", part = "header")
ft <- bg(ft, i = ~ Sepal.Length > 6, bg = "#FFE4C4")
ft <- bold(ft, part = "header")
ft <- align(ft, align = "center", part = "all")
ft <- valign(ft, j = "Species", valign = "top")
ft <- border_outer(ft, border = fp_border(color = "navy", width = 2))
ft <- width(ft, width = c(1.1, 1.1, 1.1, 1.1, 1.6))
doc <- read_docx()
doc <- body_add_par(doc, "Merged and shaded", style = "heading 1")
doc <- body_add_par(doc, "Measurements by species", style = "table title")
doc <- body_add_par(doc, filler(40, 7), style = "Normal")
doc <- body_add_flextable(doc, ft, align = "center")
doc <- body_add_par(doc, filler(40, 8), style = "Normal")
ft2 <- flextable(head(cars, 4))
ft2 <- fontsize(ft2, size = 8, part = "all")
ft2 <- padding(ft2, padding = 1, part = "all")
ft2 <- hline(ft2, border = fp_border(color = "grey40", style = "dashed"))
ft2 <- color(ft2, j = "mpg", color = "darkgreen")
doc <- body_add_flextable(doc, ft2, align = "right")
save(doc, "ft_merged")

# 5. A long flextable over pages, its header repeated.
big <- cbind(n = seq_len(80), mtcars[rep(1:20, 4), 1:5])
ft <- autofit(theme_zebra(flextable(big)))
doc <- read_docx()
doc <- body_add_par(doc, "A long table", style = "heading 1")
doc <- body_add_flextable(doc, ft)
doc <- body_add_par(doc, "After the long table.", style = "Normal")
save(doc, "ft_long")

# 6. A table of contents, page breaks, a picture and captions.
doc <- read_docx()
doc <- body_add_par(doc, "Contents", style = "heading 1")
doc <- body_add_toc(doc, level = 2)
doc <- body_add_break(doc)
for (s in 1:3) {
  doc <- body_add_par(doc, paste("Section", s), style = "heading 1")
  doc <- body_add_par(doc, filler(70, 10 + s), style = "Normal")
  doc <- body_add_par(doc, paste("Part", s, ".1"), style = "heading 2")
  doc <- body_add_par(doc, filler(50, 20 + s), style = "Normal")
}
doc <- body_add_img(doc, src = png_file, width = 5, height = 3, style = "centered")
doc <- body_add_par(doc, "Figure 1: bars", style = "graphic title")
doc <- body_add_table(doc, head(cars, 4), style = "table_template")
doc <- body_add_par(doc, "Table 1: cars", style = "table title")
save(doc, "toc_picture")

# 7. Landscape section between portrait ones.
doc <- read_docx()
doc <- body_add_par(doc, "Portrait start", style = "heading 1")
doc <- body_add_par(doc, filler(60, 30), style = "Normal")
doc <- body_end_section_portrait(doc)
doc <- body_add_par(doc, "A wide table on a landscape page", style = "heading 1")
doc <- body_add_flextable(doc, autofit(theme_vanilla(flextable(head(mtcars[, 1:11], 8)))))
doc <- body_end_section_landscape(doc)
doc <- body_add_par(doc, "Back to portrait", style = "heading 1")
doc <- body_add_par(doc, filler(60, 31), style = "Normal")
save(doc, "landscape")

# 8. Headers and footers with a page field, set as the default section.
sect <- prop_section(
  page_size = page_size(orient = "portrait"),
  page_margins = page_mar(top = 1, bottom = 1, left = 1.2, right = 1.2, header = 0.5, footer = 0.5),
  header_default = block_list(fpar(ftext("Company report", prop = fp_text(bold = TRUE, color = "grey30")),
                                   fp_p = fp_par(text.align = "right"))),
  footer_default = block_list(fpar(ftext("Page "), run_word_field("PAGE"),
                                   fp_p = fp_par(text.align = "center"))))
doc <- read_docx()
for (s in 1:4) {
  doc <- body_add_par(doc, paste("Chapter", s), style = "heading 1")
  for (i in 1:3) doc <- body_add_par(doc, filler(90, 40 + 3 * s + i), style = "Normal")
}
doc <- body_set_default_section(doc, sect)
save(doc, "headers")

# 9. Two columns of bullet-like paragraphs and a paragraph with borders and shading.
doc <- read_docx()
doc <- body_add_par(doc, "Boxed paragraph", style = "heading 1")
doc <- body_add_fpar(doc, fpar(ftext(filler(50, 50)),
                               fp_p = fp_par(border = fp_border(color = "darkred", width = 1.5),
                                             shading.color = "#FFF5E0", padding = 6)))
doc <- body_add_fpar(doc, fpar(ftext(filler(40, 51)),
                               fp_p = fp_par(padding.left = 36, padding.top = 12, line_spacing = 1.5)))
doc <- body_add_fpar(doc, fpar(ftext("Right aligned, small", prop = fp_text(font.size = 8)),
                               fp_p = fp_par(text.align = "right")))
save(doc, "para_formats")
