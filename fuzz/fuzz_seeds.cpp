// Writes the seed inputs of the fuzz targets into <dir>/pdf, <dir>/terms, <dir>/config,
// <dir>/binary and <dir>/plan: small drawings from the fixture builder, a few stoplists and
// settings files, binary stream data (a colour profile, a JPEG image, a font program's clear
// text), and plan documents as a review leaves them.
#include <filesystem>
#include <iostream>
#include <string>

#include "icc_profile.h"
#include "jpeg_image.h"
#include "pdf_builder.h"
#include "test_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace fixture;

void write_pdfs(const fs::path& dir) {
  {
    PdfBuilder b;  // a sheet with a title block bounded by a vertical line
    auto& p = b.add_page(1191, 842);
    p.content = line(1000, 20, 1000, 822, 1.5) + rect_stroke(20, 20, 1151, 802) +
                text(1010, 400, 10, "ACME Lane SITE-1234") + text(100, 700, 14, "Hello World");
    b.save((dir / "title_block.pdf").string());
  }
  {
    PdfBuilder b;  // turned pages, an image and a form that carries text
    auto& turned = b.add_page(842, 595, 90);
    turned.with_image = true;
    turned.content = image(600, 100, 80, 80) + text(100, 100, 12, "Hello");
    auto& formed = b.add_page(612, 792, 270);
    formed.forms.push_back(
        {"Fm1", text(10, 10, 12, "World ACME"), "1 0 0 1 50 0", "0 0 500 500", {}});
    formed.content = "q 1 0 0 1 20 300 cm /Fm1 Do Q\n";
    b.save((dir / "turned_image_form.pdf").string());
  }
  {
    PdfBuilder b;  // a crop box and a page that is only line art
    auto& cropped = b.add_page(612, 792);
    cropped.crop_box = "10 10 600 780";
    cropped.content = text(300, 400, 9, "(ACME); [Lane] Lanes");
    b.add_page(300, 300).content = line(0, 0, 300, 300) + rect_fill(250, 0, 50, 300);
    b.save((dir / "crop_and_lines.pdf").string());
  }
  {
    PdfBuilder b;  // a page tree of two levels with a loop, a page listed twice, a /Count
                   // that lies, inherited attributes, and a comment with its popup
    auto& first = b.add_page();
    first.inherits = true;
    first.content = text(100, 700, 14, "Hello World");
    first.extra = "/Annots [{obj:2} {obj:3}]";
    auto& second = b.add_page();
    second.inherits = true;
    second.content = text(100, 600, 14, "ACME Lane");
    b.pages_node =
        "<< /Type /Pages /Kids [{obj:1} {page:2} {page:1}] /Count 2 /MediaBox [0 0 612 792] "
        "/Resources << /Font << /F1 {font} >> >> >>";
    b.objects = {"<< /Type /Pages /Parent {pages} /Kids [{page:1} {pages}] /Count 1 /Rotate 90 >>",
                 "<< /Type /Annot /Subtype /Text /Rect [90 690 110 710] /Contents (Hello) "
                 "/Popup {obj:3} >>",
                 "<< /Type /Annot /Subtype /Popup /Rect [110 690 300 790] /Parent {obj:2} >>"};
    b.save((dir / "page_tree.pdf").string());
  }
}

void write_terms(const fs::path& dir) {
  write_file((dir / "template.txt").string(),
             "# Inkveil stoplist - one term per line, # = comment.\n# Example:\nSome Client Ltd\n"
             "SITE-1234\n");
  write_file((dir / "bom_crlf.txt").string(),
             "\xEF\xBB\xBF"
             "ACME\r\n  Проект  \r\nשרטוט\r\nacme\r\n\r\n");
  write_file((dir / "lone_cr.txt").string(), "Lane\rLANE\r\t Kegonsa \x0B\r#x\r");
}

void write_config(const fs::path& dir) {
  write_file(
      (dir / "full.json").string(),
      "{\n \"lang\": \"ru\",\n \"strip\": \"fixed\",\n \"strip_frac\": 0.9,\n"
      " \"suffix\": \"_CONFIDENTIAL\",\n \"update_url\": \"https://example.invalid/v.json\"\n}\n");
  write_file((dir / "unknown_keys.json").string(),
             "{\"zeta\": {\"b\": [1, 2.5e3, null, true]}, \"lang\": \"he\", \"\\u05e9\": \"x\"}");
  write_file((dir / "not_object.json").string(), "[\"lang\", \"en\"]");
}

void write_binary(const fs::path& dir) {
  IccTexts texts;
  texts.description_ascii = "sRGB QX7";
  texts.description_unicode = "\xc5\x92uvre display";
  texts.manufacturer = "Quillfeather";
  write_file((dir / "profile.icc").string(), icc_profile(texts));
  write_file((dir / "comment.jpg").string(), grey_jpeg("Made for Quillfeather", 8));
  write_file((dir / "type1.pfa").string(),
             "%!PS-AdobeFont-1.0: QX7Sans\n/FullName (Quillfeather Sans) readonly def\n"
             "currentfile eexec\n\x01\x02 QX7 \x03");
}

// Plan documents in the form --plan-out writes: two files with strips, hits of a term and of a
// pattern (one rejected), boxes added by hand, the file's own redactions and images; and one of
// the smallest a reviewer could leave.
void write_plans(const fs::path& dir) {
  std::string reviewed =
      R"({"inkveil_plan": 1, "files": [)"
      R"({"source": "plans/A-101.pdf", "sha256": "DIGEST",)"
      R"( "options": {"strip": "block", "suffix": "_CONFIDENTIAL", "label": "CONFIDENTIAL",)"
      R"( "ocr": true, "images": "pixels"},)"
      R"( "terms": ["ACME", "Проект"], "patterns": ["\\d{3}-\\d{4}"],)"
      R"( "carrier_texts_with_terms": 2, "pages": [)"
      R"({"page": 1, "size": [1191, 842], "strip": {"how": "block 0.8 0.0 1.0 0.2",)"
      R"( "boxes": [[952.8, 0, 1191, 168.4]]},)"
      R"( "hits": [{"term": "ACME", "box": [100, 700, 150, 712], "found_by": "text",)"
      R"( "rejected": false}, {"term": "\\d{3}-\\d{4}", "box": [90.5, 20.25, 140, 31],)"
      R"( "found_by": "ocr", "rejected": true}],)"
      R"( "added": [[10, 10, 40, 20]], "redactions": [[0, 0, 5, 5]],)"
      R"( "images": [[600, 100, 680, 180]]},)"
      R"({"page": 2, "size": [612, 792], "strip": {"how": "fixed 0.90", "boxes": []},)"
      R"( "hits": [{"term": "Проект", "box": [1, 2, 3, 4], "found_by": "text"}]}]},)"
      R"({"source": "b.pdf", "sha256": "DIGEST",)"
      R"( "options": {"strip": null, "suffix": "_C", "label": null, "ocr": false,)"
      R"( "images": "remove"}, "terms": [], "pages": []}]})";
  for (std::size_t at; (at = reviewed.find("DIGEST")) != std::string::npos;)
    reviewed.replace(at, 6, std::string(64, 'a'));
  write_file((dir / "reviewed.json").string(), reviewed);
  write_file((dir / "smallest.json").string(), R"({"inkveil_plan": 1, "files": []})");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds DIR\n";
    return 2;
  }
  const fs::path root = argv[1];
  for (const char* sub : {"pdf", "terms", "config", "binary", "plan"})
    fs::create_directories(root / sub);
  write_pdfs(root / "pdf");
  write_terms(root / "terms");
  write_config(root / "config");
  write_binary(root / "binary");
  write_plans(root / "plan");
  return 0;
}
