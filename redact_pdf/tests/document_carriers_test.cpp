/*
 * Builds small PDFs that hold terms outside the page content, in places such as the document
 * information, outline, annotations and form fields, and checks that a redaction takes the terms
 * out and leaves the rest standing. A test composes its source with PdfBuilder, saves it in a
 * temporary folder and runs leak_check or redact_file on it. The result is judged largely from
 * outside: qpdf, pdfinfo and pdfdetach read the copy, and the free functions turn qpdf's JSON into
 * lists that can be compared. A plain copy, saved without scrubbing, is the control that shows the
 * terms are there to be found.
 */
#include "document_carriers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "leak_check.h"
#include "page_text.h"
#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "redact_pdf/redact.h"
#include "save_copy.h"
#include "second_reader.h"
#include "test_dir.h"

namespace {

using fixture::escape;
using fixture::shell_quote;

// What each carrier of the fixture holds, by carrier.
using CarrierTexts = std::map<std::string, std::string>;

// One term in every carrier. Each term stands in one carrier only, so a term reported by the
// leak check names the carrier that was read.
const CarrierTexts kTermTexts = {
    {"info", "Drawn by Halvorsen"},
    {"xmp", "Kestrel Quay &amp; partners"},
    {"outline", "Marrow Court"},
    {"contents", "Ask Tidewater first"},
    {"author", "Okonkwo"},
    {"subject", "Brightwell review"},
    {"rich", "<body><p>QX7</p></body>"},
    {"appearance", "Birchfield"},
    {"field", "Pellworth"},
    {"file_name", "Gansu-survey.txt"},
    {"file_desc", "Olmsted survey notes"},
    {"af_desc", "Rookwood export"},
    {"attachment", "Thornbury.txt"},
    {"label", "Lindqvist-"},
    {"layer", "Norrland"},
};
// The order matters: stored_forms() replaces the entry at index 1, so the XMP term has to stay
// second. That term differs from its carrier text in case and in its ampersand, which XML stores
// as an entity, so it is found only once the XMP has been decoded. QX7 is the one term short
// enough for holds_term() to ask for a whole word.
const std::vector<std::string> kTerms = {"Halvorsen",    "Kestrel Quay & Partners",
                                         "Marrow Court", "Tidewater",
                                         "Okonkwo",      "Brightwell",
                                         "QX7",          "Birchfield",
                                         "Pellworth",    "Gansu",
                                         "Olmsted",      "Rookwood",
                                         "Thornbury",    "Lindqvist",
                                         "Norrland"};

// The same carriers with harmless texts only.
const CarrierTexts kHarmlessTexts = {
    {"info", "Drawn by the studio"},
    {"xmp", "Tower &amp; annex"},
    {"outline", "Sections"},
    {"contents", "Check the levels"},
    {"author", "Reviewer"},
    {"subject", "Review"},
    {"rich", "<body><p>Levels</p></body>"},
    {"appearance", "Approved"},
    {"field", "1:100"},
    {"file_name", "survey.txt"},
    {"file_desc", "Survey notes"},
    {"af_desc", "Export"},
    {"attachment", "legend.txt"},
    {"label", "A-"},
    {"layer", "Furniture"},
};

// A PDF literal string. The text goes through escape() first, because a bare parenthesis or
// backslash in it would change where the string ends or what it says.
std::string pdf_string(const std::string& s) { return "(" + escape(s) + ")"; }

// The title goes in as it stands, so the caller passes it already escaped for XML, as in "Kestrel
// Quay &amp; partners".
std::string xmp_packet(const std::string& title) {
  return "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         title +
         "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
}

// A 1000 x 700 sheet whose document information also holds "QX7B", no whole-word match of
// the short term QX7, and (an automatic strip falls back to x >= 860) holding each carrier text:
// document information, XMP, outline (Sheets > [text > Detail 1, Plan A], Plan B),
// annotations (the stamp hidden), a form field, embedded files, a page label and a layer. Beside
// them stand harmless ones that must survive: a note over the strip, a note elsewhere, a second
// field, a third embedded file, a second layer.
fixture::PdfBuilder carrier_fixture(const CarrierTexts& t) {
  // The two text sets go through this same code, so their files differ in the carrier texts alone.
  // Whatever one test sees removed and the other sees kept is therefore due to the texts and the
  // strip mode, not to the structure.
  fixture::PdfBuilder b;
  auto& page = b.add_page(1000, 700);
  page.content = fixture::text(100, 600, 12, "Ground floor plan");
  b.info =
      "/Author " + pdf_string(t.at("info")) + " /Title (Harmless title) /Subject (Revision QX7B)";
  // The rectangles in the calls below decide what the strip touches: all end left of x = 860 but
  // the one at 950 to 970, which lies over it.
  auto text_annot = [](const std::string& rect, const std::string& entries) {
    return "<< /Type /Annot /Subtype /Text /Rect [" + rect + "] " + entries + " >>";
  };
  // The name is written twice, as /F and as /UF, so a scrub that handled one of them would leave
  // the term in the other. An empty desc leaves /Desc out altogether. The last argument is the
  // number of the object that holds the attached data.
  auto file_entry = [](const std::string& name, const std::string& desc, int stream) {
    return "<< /Type /Filespec /F " + pdf_string(name) + " /UF " + pdf_string(name) +
           (desc.empty() ? "" : " /Desc " + pdf_string(desc)) +
           " /EF << /F {obj:" + std::to_string(stream) + "} >> >>";
  };
  // The same harmless data serves every attachment, so a term can come only from an entry's name
  // or description.
  const std::string file = fixture::stream("/Type /EmbeddedFile", "attached data");
  // An object's place in this list, counted from 1, is the number that {obj:N} refers to. An entry
  // put in the middle shifts all that follow, and with them the references here, in /Annots and in
  // the catalog; new objects are best added at the end.
  b.objects = {
      /* 1 */ fixture::stream("/Type /Metadata /Subtype /XML", xmp_packet(t.at("xmp"))),
      /* 2 */ "<< /Type /Outlines /First {obj:3} /Last {obj:6} /Count 5 >>",
      /* 3 */
      "<< /Title (Sheets) /Parent {obj:2} /Next {obj:6} /First {obj:4} /Last {obj:5} "
      "/Count 3 /Dest [{page:1} /Fit] >>",
      /* 4 */ "<< /Title " + pdf_string(t.at("outline")) +
          " /Parent {obj:3} /Next {obj:5} "
          "/First {obj:7} /Last {obj:7} /Count 1 /Dest [{page:1} /Fit] >>",
      /* 5 */ "<< /Title (Plan A) /Parent {obj:3} /Prev {obj:4} /Dest [{page:1} /Fit] >>",
      /* 6 */ "<< /Title (Plan B) /Parent {obj:2} /Prev {obj:3} /Dest [{page:1} /Fit] >>",
      /* 7 */ "<< /Title (Detail 1) /Parent {obj:4} /Dest [{page:1} /Fit] >>",
      /* 8 */ text_annot("100 100 120 120", "/Contents " + pdf_string(t.at("contents"))),
      /* 9 */
      text_annot("130 100 150 120", "/T " + pdf_string(t.at("author")) + " /Contents (Seen)"),
      /* 10 */ text_annot("160 100 180 120", "/Subj " + pdf_string(t.at("subject"))),
      /* 11 */ text_annot("190 100 210 120", "/RC " + pdf_string(t.at("rich"))),
      /* 12 */
      "<< /Type /Annot /Subtype /Stamp /F 2 /Rect [220 100 320 130] /AP << /N {obj:13} >> >>",
      /* 13 */
      fixture::stream("/Type /XObject /Subtype /Form /BBox [0 0 100 30] "
                      "/Resources << /Font << /F1 {font} >> >>",
                      "BT /F1 10 Tf 2 10 Td " + pdf_string(t.at("appearance")) + " Tj ET"),
      /* 14 */ "<< /Type /Annot /Subtype /Widget /FT /Tx /T (client) /V " +
          pdf_string(t.at("field")) + " /Rect [100 200 300 220] /P {page:1} >>",
      /* 15 */
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (scale) /V (1:50) /Rect [100 230 300 250] "
      "/P {page:1} >>",
      /* 16 */ file_entry(t.at("file_name"), "", 17),
      /* 17 */ file,
      /* 18 */ file_entry("notes.txt", t.at("file_desc"), 19),
      /* 19 */ file,
      /* 20 */ file_entry("readme.txt", "General notes", 21),
      /* 21 */ file,
      /* 22 */ file_entry("data.xml", t.at("af_desc"), 23),
      /* 23 */ file,
      /* 24 */ "<< /Type /Annot /Subtype /FileAttachment /Rect [400 100 420 120] /FS {obj:25} >>",
      /* 25 */ file_entry(t.at("attachment"), "", 26),
      /* 26 */ file,
      /* 27 */ "<< /Type /OCG /Name " + pdf_string(t.at("layer")) + " >>",
      /* 28 */ "<< /Type /OCG /Name (Walls) >>",
      /* 29 */ text_annot("950 300 970 320", "/Contents (Note beside the title block)"),
      /* 30 */ text_annot("500 100 520 120", "/Contents (General remark)"),
  };
  // Ten annotations, the number the harmless test expects to find again. Object 13 is missing
  // because it is the stamp's appearance, reached through object 12. With the term texts and a
  // strip, only the scale field (15) and the general remark (30) remain.
  page.extra =
      "/Annots [{obj:8} {obj:9} {obj:10} {obj:11} {obj:12} {obj:14} {obj:15} {obj:24} "
      "{obj:29} {obj:30}]";
  // The first file's name is also its key in the name tree, so that term has to leave the key as
  // well as the file entry. Object 22 hangs on /AF alone and object 25 on an annotation alone:
  // neither is reached by walking /EmbeddedFiles.
  b.catalog_extra =
      "/Metadata {obj:1} /Outlines {obj:2} /AcroForm << /Fields [{obj:14} {obj:15}] >> "
      "/Names << /EmbeddedFiles << /Names [" +
      pdf_string(t.at("file_name")) +
      " {obj:16} (notes.txt) {obj:18} (readme.txt) {obj:20}] >> >> /AF [{obj:22}] "
      "/PageLabels << /Nums [0 << /S /D /P " +
      pdf_string(t.at("label")) +
      " >>] >> "
      "/OCProperties << /OCGs [{obj:27} {obj:28}] /D << /Order [{obj:27} {obj:28}] /OFF [{obj:27}] "
      ">> >>";
  // The builder is returned unsaved; the {page:1}, {font} and {obj:N} marks in its strings are
  // still unresolved here.
  return b;
}

// GoogleTest builds a new fixture object for each test, so every test has its own folder and
// several of them can use the name a.pdf.
class DocumentCarriers : public ::testing::Test {
 protected:
  redact::Library library;
  // Declared after library, from which it is built: members are constructed in this order and
  // destroyed in reverse, so the context is gone before its library.
  redact::Context context{library};
  fixture::TempDir dir;

  // Returns the full path in the temporary folder, ready to be passed to redact() or plain_copy().
  std::string write(const CarrierTexts& texts, const std::string& name) {
    carrier_fixture(texts).save(dir.file(name));
    return dir.file(name);
  }
  // The method shares its name with the namespace. The qualified names inside still work, because
  // the lookup of a name before :: passes over functions. Options other than the strip keep their
  // defaults.
  redact::Result redact(const std::string& src, const std::optional<std::string>& strip,
                        const std::vector<std::string>& terms = kTerms) {
    redact::JobOptions o;
    o.strip = strip;
    return redact::redact_file(src, o, terms, context);
  }
  // The copy as MuPDF saves it, without any redaction or scrubbing.
  std::string plain_copy(const std::string& src) {
    fz_context* ctx = context.get();
    const std::string dst = src + ".plain.pdf";
    // The opened document goes straight into its owner, so it is released on every way out of the
    // function, a failed expectation or an exception included.
    redact::mupdf::Document doc(
        ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, src.c_str()); }));
    redact::name_copy(*redact::save_copy(ctx, doc.get(), dst));
    return dst;
  }
  // The text of the page content alone, as the check read it before it read the carriers.
  std::string page_content_text(const std::string& pdf) {
    fz_context* ctx = context.get();
    redact::mupdf::Document doc(
        ctx, redact::mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, pdf.c_str()); }));
    // Only the first page is read (MuPDF counts from 0), which is enough for the one-page fixture.
    // The owners are declared in the order document, page, text, so that they are released in
    // reverse and no page outlives its document.
    redact::mupdf::FzPage page(
        ctx, redact::mupdf::guarded(ctx, [&] { return fz_load_page(ctx, &doc->super, 0); }));
    fz_stext_options options{};
    redact::mupdf::StextPage stext(ctx, redact::mupdf::guarded(ctx, [&] {
                                     // MuPDF runs the page's contents here without its annotations
                                     // and widgets, so a term in a stamp's appearance or a field
                                     // does not show up in this text.
                                     return fz_new_stext_page_from_page(ctx, page.get(), &options);
                                   }));
    return redact::plain_text(ctx, stext.get());
  }
  // Every object of the file, uncompressed, as qpdf writes it: what `strings` would show.
  std::string qdf(const std::string& pdf) {
    // The output is written beside the input under its own name, so the file under test is not
    // altered. Object streams are switched off so that each object is written out by itself and a
    // plain text search reaches it.
    const std::string out = pdf + ".qdf";
    fixture::run_command("qpdf --qdf --object-streams=disable " + shell_quote(pdf) + " " +
                         shell_quote(out));
    return fixture::read_file(out);
  }
  // The helpers below rely on the layout of qpdf's JSON: element 1 of "qpdf" maps keys such as
  // "obj:12 0 R" to objects, and a text string has the prefix "u:", which the expected values
  // therefore carry too.
  nlohmann::json qpdf_json(const std::string& pdf) {
    return nlohmann::json::parse(fixture::run_command("qpdf --json " + shell_quote(pdf)));
  }
};

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which bytes above 127 would be where char is signed.
std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool contains(const std::string& haystack, const std::string& needle) {
  return lower_ascii(haystack).find(lower_ascii(needle)) != std::string::npos;
}

// Case-insensitive, and for a short term as a whole word only (QX7 is not in QX7B).
bool holds_term(const std::string& haystack, const std::string& term) {
  // The length is in bytes. Terms of five or more may match inside a longer word; those of up to
  // four go on to the border test below.
  if (term.size() > 4) return contains(haystack, term);
  const std::string h = lower_ascii(haystack), t = lower_ascii(term);
  // The search resumes one byte after a rejected hit, so that a longer word does not hide a real
  // match after it. In "QX7B QX7" the hit at 0 fails because B follows, and the hit at 5 counts
  // because it ends the text. This matters here, as the document information holds QX7B on
  // purpose.
  for (size_t pos = h.find(t); pos != std::string::npos; pos = h.find(t, pos + 1)) {
    const bool open = pos == 0 || !std::isalnum((unsigned char)h[pos - 1]);
    const bool close =
        pos + t.size() == h.size() || !std::isalnum((unsigned char)h[pos + t.size()]);
    if (open && close) return true;
  }
  return false;
}

// The words by which an independent reader finds each term in the file's objects; the
// XMP term stands there with its entity.
std::vector<std::string> stored_forms() {
  std::vector<std::string> forms = kTerms;
  // The entity form is what stands in the XMP bytes. A search for the term with a bare "&" would
  // find nothing in either copy, and the check that it is gone would then prove nothing.
  forms[1] = "Kestrel Quay &amp; partners";
  return forms;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Every text string of every object, sorted: the document's texts apart from streams.
std::vector<std::string> all_text_strings(const nlohmann::json& json) {
  std::vector<std::string> out;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
    // The prefix tells text strings from names, which begin with "/", and from references, which
    // look like "12 0 R". References are not followed, so the walk ends even where objects point
    // at each other, and each object's strings are counted once.
    if (v.is_string() && v.get<std::string>().rfind("u:", 0) == 0) out.push_back(v);
    if (v.is_structured())
      for (const auto& e : v) walk(e);
  };
  // The trailer is left out because its strings, such as the file identifier, belong to the file
  // and not to the document's texts.
  for (const auto& [key, obj] : json["qpdf"][1].items())
    if (key != "trailer") walk(obj);
  return sorted(out);
}

// Looks at the first page only. It expects /Annots as an array directly in the page: a reference
// would be a string here, whose size() is 1 whatever the array holds.
size_t annotation_count(const nlohmann::json& json) {
  const auto& objects = json["qpdf"][1];
  const auto& page = objects["obj:" + json["pages"][0]["object"].get<std::string>()]["value"];
  // The key is tested first because operator[] on a constant JSON object requires the key to
  // exist. A page without /Annots and one with an empty array both give 0.
  return page.contains("/Annots") ? page["/Annots"].size() : 0;
}

// Fields by full name and value.
std::vector<std::string> field_values(const nlohmann::json& json) {
  // qpdf lists a field once for each of its widgets, so a field with two widgets gives two
  // entries. The value is dumped as JSON, which keeps its quotes and prefix: scale with the value
  // 1:50 becomes scale="u:1:50".
  std::vector<std::string> out;
  for (const auto& f : json["acroform"]["fields"])
    out.push_back(f["fullname"].get<std::string>() + "=" + f["value"].dump());
  return out;
}

// Writes each item with its kids in brackets, by recursion, so that one comparison covers titles,
// order and nesting. The fixture's first item reads "Sheets > [Marrow Court > [Detail 1], Plan A]"
// before redaction.
std::vector<std::string> outline_titles(const nlohmann::json& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    std::string kids;
    for (const auto& t : outline_titles(item["kids"])) kids += (kids.empty() ? "" : ", ") + t;
    out.push_back(item["title"].get<std::string>() + (kids.empty() ? "" : " > [" + kids + "]"));
  }
  return out;
}

// The control for the scrubbing test: the absence of a term there means something only because the
// same fixture, merely saved by MuPDF, still holds every one of them.
TEST_F(DocumentCarriers, EveryCarrierReachesAPlainCopyAndTheCheckReadsIt) {
  const std::string copy = plain_copy(write(kTermTexts, "a.pdf"));
  // The page content holds none of the terms: a check of it alone finds nothing.
  const std::string pages = page_content_text(copy);
  for (const auto& term : kTerms) EXPECT_FALSE(contains(pages, term)) << term;
  // An independent reader finds every one of them in the file.
  const std::string objects = qdf(copy);
  for (const auto& form : stored_forms()) EXPECT_TRUE(holds_term(objects, form)) << form;
  EXPECT_TRUE(contains(fixture::run_command("pdfinfo " + shell_quote(copy)), "Halvorsen"));
  // The two names come by different ways: Gansu from the embedded files tree, Thornbury from the
  // file attachment annotation.
  const std::string files = fixture::run_command("pdfdetach -list " + shell_quote(copy));
  EXPECT_TRUE(contains(files, "Gansu")) << files;
  EXPECT_TRUE(contains(files, "Thornbury")) << files;
  // The leak check now reads every carrier and reports every term.
  EXPECT_EQ(redact::leak_check(context.get(), copy, kTerms), sorted(kTerms));
  EXPECT_TRUE(fixture::qpdf_check(copy));
}

TEST_F(DocumentCarriers, TheRedactionScrubsEveryCarrierAndKeepsTheRest) {
  const auto r = redact(write(kTermTexts, "a.pdf"), "auto");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.leaked.empty()) << ::testing::PrintToString(r.leaked);
  std::string check;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &check)) << check;

  const std::string objects = qdf(r.dst);
  // The same forms and the same search found every term in the plain copy, so a miss here shows a
  // removal and not a search that cannot match.
  for (const auto& form : stored_forms()) EXPECT_FALSE(holds_term(objects, form)) << form;
  // Harmless neighbours stay; the note over the strip goes with the other annotations.
  for (const char* kept :
       {"General remark", "(scale)", "(readme.txt)", "(Walls)", "(Plan A)", "/S /D"})
    EXPECT_TRUE(contains(objects, kept)) << kept;
  EXPECT_FALSE(contains(objects, "Note beside the title block"));
  EXPECT_FALSE(contains(objects, "(Seen)"));  // the comment whose author is a term

  const std::string info = fixture::run_command("pdfinfo " + shell_quote(r.dst));
  EXPECT_FALSE(contains(info, "Halvorsen")) << info;
  EXPECT_TRUE(contains(info, "Harmless title")) << info;
  // The short term QX7 is only part of the word QX7B, so the subject stays although its letters
  // contain the term.
  EXPECT_TRUE(contains(info, "Revision QX7B")) << info;
  EXPECT_TRUE(contains(info, "Metadata Stream: no")) << info;
  // Of the listed files, the first goes for its name, notes.txt for its description and the
  // attachment with its annotation. The exact output also shows that the listing still works on
  // the shortened tree.
  EXPECT_EQ(fixture::run_command("pdfdetach -list " + shell_quote(r.dst)),
            "1 embedded files\n1: readme.txt\n");

  const nlohmann::json json = qpdf_json(r.dst);
  // The removed item's kid takes its place; the tree stays whole.
  EXPECT_EQ(outline_titles(json["outlines"]),
            (std::vector<std::string>{"Sheets > [Detail 1, Plan A]", "Plan B"}));
  EXPECT_EQ(field_values(json), (std::vector<std::string>{"scale=\"u:1:50\""}));
  EXPECT_EQ(annotation_count(json), 2u);
  // The layer stays listed (page content may refer to it) without its name.
  EXPECT_EQ(json["pagelabels"].dump(), R"([{"index":0,"label":{"/S":"/D","/St":1}}])");
  // The scrubbed layer name reads as a bare "u:". Exactly one such string shows that the other
  // texts were removed with their objects or left whole, not blanked, and that the second layer
  // kept its name.
  const auto strings = all_text_strings(json);
  EXPECT_EQ(std::count(strings.begin(), strings.end(), "u:"), 1);
  EXPECT_EQ(std::count(strings.begin(), strings.end(), "u:Walls"), 1);
}

// With the strip "none" no annotation lies under a strip, and no term matches, so nothing gives a
// reason to remove anything. It guards against a scrub that passes the other tests by dropping
// whole carriers.
TEST_F(DocumentCarriers, CarriersWithHarmlessTextStayUnchanged) {
  const std::string src = write(kHarmlessTexts, "a.pdf");
  const auto r = redact(src, "none");
  EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.leaked);
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
  const nlohmann::json before = qpdf_json(src), after = qpdf_json(r.dst);
  EXPECT_EQ(all_text_strings(after), all_text_strings(before));
  EXPECT_EQ(outline_titles(after["outlines"]), outline_titles(before["outlines"]));
  EXPECT_EQ(field_values(after), field_values(before));
  EXPECT_EQ(after["pagelabels"], before["pagelabels"]);
  // Only the files in the embedded files tree count here; the one on /AF and the one on the
  // annotation are covered by the strings compared above.
  EXPECT_EQ(after["attachments"].size(), 3u);
  EXPECT_EQ(annotation_count(after), 10u);
  const std::string objects = qdf(r.dst);
  // This reaches what all_text_strings() does not see: the XMP packet and the stamp's appearance
  // stand in streams, not in string objects.
  for (const auto& [carrier, text] : kHarmlessTexts)
    EXPECT_TRUE(contains(objects, text)) << carrier;
  // File size and producer depend on how the copy was saved, so these two lines are dropped from
  // both sides. Every other line has to be the same.
  EXPECT_EQ(fixture::run_command("pdfinfo " + shell_quote(r.dst) +
                                 " | grep -v -e '^File size' -e '^Producer'"),
            fixture::run_command("pdfinfo " + shell_quote(src) +
                                 " | grep -v -e '^File size' -e '^Producer'"));
}

// The value of an object in qpdf's JSON, references followed.
const nlohmann::json& resolved(const nlohmann::json& json, const nlohmann::json& value) {
  // Recognises a reference by its ending " 0 R", so only objects of generation 0 are followed, and
  // only one step. The length test keeps a bare ending from counting. The result refers into json
  // or is value itself, so both must outlive its use.
  if (value.is_string() && value.get<std::string>().size() > 4 &&
      value.get<std::string>().compare(value.get<std::string>().size() - 4, 4, " 0 R") == 0)
    return json["qpdf"][1]["obj:" + value.get<std::string>()]["value"];
  return value;
}

// The trailer's /Root names the catalog, from which the tests reach the outline, the form and the
// name trees.
const nlohmann::json& catalog(const nlohmann::json& json) {
  return resolved(json, json["qpdf"][1]["trailer"]["value"]["/Root"]);
}

// A reader that follows /Next without remembering where it has been would never finish on this
// file, so the test also shows that both the check and the scrub end.
TEST_F(DocumentCarriers, OutlineKeepsItsCountsAndSurvivesALoop) {
  fixture::PdfBuilder b;
  b.add_page(600, 600).content = fixture::text(50, 500, 12, "Plan");
  // [Marrow Court, Sections (closed) > [Marrow Court detail, Plan A > [Detail 1]]], and Plan A's
  // /Next leads back to the first item.
  b.objects = {
      "<< /Type /Outlines /First {obj:2} /Last {obj:3} /Count 2 >>",
      "<< /Title (Marrow Court) /Parent {obj:1} /Next {obj:3} >>",
      "<< /Title (Sections) /Parent {obj:1} /Prev {obj:2} /First {obj:4} /Last {obj:5} /Count -3 "
      ">>",
      "<< /Title (Marrow Court detail) /Parent {obj:3} /Next {obj:5} >>",
      "<< /Title (Plan A) /Parent {obj:3} /Prev {obj:4} /Next {obj:2} /First {obj:6} /Last {obj:6} "
      "/Count 1 >>",
      "<< /Title (Detail 1) /Parent {obj:5} >>",
  };
  b.catalog_extra = "/Outlines {obj:1}";
  b.save(dir.file("a.pdf"));
  // The loop shows up as a plain copy's leak, and its reading ends.
  EXPECT_EQ(redact::leak_check(context.get(), dir.file("a.pdf"), kTerms),
            std::vector<std::string>{"Marrow Court"});
  const auto r = redact(dir.file("a.pdf"), "none");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(fixture::qpdf_check(r.dst));
  const nlohmann::json json = qpdf_json(r.dst);
  EXPECT_EQ(outline_titles(json["outlines"]),
            (std::vector<std::string>{"Sections > [Plan A > [Detail 1]]"}));
  const auto& root = resolved(json, catalog(json)["/Outlines"]);
  // The root counted two visible items. Marrow Court is gone, and Sections is closed, so its
  // descendants add nothing.
  EXPECT_EQ(root["/Count"], 1);
  const auto& sections = resolved(json, root["/First"]);
  EXPECT_EQ(sections["/Count"], -2);  // still closed: Plan A and, as Plan A is open, Detail 1
  // Both neighbour links have to go: /Prev named the removed first item, and a link left behind
  // would lead to an object outside the tree.
  EXPECT_FALSE(sections.contains("/Prev"));
  EXPECT_FALSE(sections.contains("/Next"));
  // Plan A is now the first and only kid. Its /Next was the link that closed the loop, and it
  // pointed at a removed item.
  EXPECT_FALSE(resolved(json, sections["/First"]).contains("/Next"));
}

TEST_F(DocumentCarriers, FieldsAndWidgetsLeaveTheFormTogether) {
  fixture::PdfBuilder b;
  auto& page = b.add_page(1000, 700);
  page.content = fixture::text(50, 500, 12, "Plan");
  // These widgets carry no /T or /V of their own; name and value are in the parent field. A term
  // in the parent must therefore take widgets whose own entries hold no term.
  auto widget = [](const std::string& rect, const std::string& parent) {
    return "<< /Type /Annot /Subtype /Widget /Rect [" + rect + "] /Parent {obj:" + parent +
           "} /P {page:1} >>";
  };
  b.objects = {
      // "site" holds a term in its value: it goes with both its widgets.
      /* 1 */ "<< /FT /Tx /T (site) /V (Pellworth) /Kids [{obj:2} {obj:3}] >>",
      /* 2 */ widget("100 100 200 120", "1"),
      /* 3 */ widget("100 150 200 170", "1"),
      // "sheet" is harmless; one of its widgets lies over the strip and goes alone.
      /* 4 */ "<< /FT /Tx /T (sheet) /V (A-101) /Kids [{obj:5} {obj:6}] >>",
      /* 5 */ widget("100 200 200 220", "4"),
      /* 6 */ widget("900 200 990 220", "4"),
      // "scale" has one widget, over the strip: the field goes with it.
      /* 7 */
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (scale) /V (1:50) "
      "/Rect [900 300 990 320] /P {page:1} >>",
      // A comment with a term, and its popup: both go.
      /* 8 */
      "<< /Type /Annot /Subtype /Text /Rect [300 100 320 120] /Contents (Ask Tidewater) "
      "/Popup {obj:9} >>",
      /* 9 */ "<< /Type /Annot /Subtype /Popup /Rect [300 130 400 200] /Parent {obj:8} >>",
      // A harmless comment whose popup opens over the strip: the comment stays, the popup goes.
      /* 10 */
      "<< /Type /Annot /Subtype /Text /Rect [500 100 520 120] /Contents (Levels checked) "
      "/Popup {obj:11} >>",
      /* 11 */ "<< /Type /Annot /Subtype /Popup /Rect [880 100 990 200] /Parent {obj:10} >>",
  };
  page.extra =
      "/Annots [{obj:2} {obj:3} {obj:5} {obj:6} {obj:7} {obj:8} {obj:9} {obj:10} {obj:11}]";
  // The field scale is also listed in /CO, the order of calculation. Once the field is gone, that
  // list must lose it too, or the form would still refer to it.
  b.catalog_extra = "/AcroForm << /Fields [{obj:1} {obj:4} {obj:7}] /CO [{obj:7}] >>";
  b.save(dir.file("a.pdf"));
  const auto r = redact(dir.file("a.pdf"), "auto");
  EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.leaked);
  std::string check;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &check)) << check;

  const nlohmann::json json = qpdf_json(r.dst);
  EXPECT_EQ(field_values(json), (std::vector<std::string>{"sheet=\"u:A-101\""}));
  EXPECT_EQ(json["acroform"]["fields"].size(), 1u);  // one widget left for "sheet"
  const auto& form = resolved(json, catalog(json)["/AcroForm"]);
  // The tree itself is checked besides qpdf's list of fields: site and scale have left /Fields,
  // and sheet stays.
  EXPECT_EQ(resolved(json, form["/Fields"]).size(), 1u);
  EXPECT_EQ(resolved(json, form["/CO"]).size(), 0u);
  EXPECT_EQ(annotation_count(json), 2u);  // sheet's first widget, the harmless comment
  const std::string objects = qdf(r.dst);
  EXPECT_FALSE(contains(objects, "Pellworth"));
  EXPECT_FALSE(contains(objects, "Tidewater"));
  // Finds the annotations' subtype as well as the key of that name, so the comment that stays may
  // not keep a /Popup entry pointing at its removed popup.
  EXPECT_FALSE(contains(objects, "/Popup"));
  EXPECT_TRUE(contains(objects, "Levels checked"));
}

// How carrier texts are decoded before the term rules apply.
TEST_F(DocumentCarriers, CarrierTextsAreDecodedBeforeTheRulesApply) {
  // info is written raw, as entries of the information dictionary, so that a case chooses its own
  // string encoding; rich is escaped before it goes into the file. leaks tells whether the term
  // must be found in the source.
  struct Case {
    const char* what;
    std::string info, rich, term;
    bool leaks;
  };
  // The Cyrillic term is in capitals and the stored word is not, so lower-casing of ASCII alone
  // would miss it. Octal 374 is byte 252, which is ü in PDFDocEncoding, and &#x51; is the letter
  // Q. The comma after QX7 must count as a border, while the B in QX7B must not.
  const std::vector<Case> cases = {
      {"UTF-16 information, full lower-casing", "/Keywords <FEFF041F0440043E0435043A0442>", "",
       "ПРОЕКТ", true},
      {"PDFDocEncoding information", "/Author (Gr\\374n AG)", "", "grün ag", true},
      {"a short term stripped of punctuation", "/Subject (Sheet QX7, rev B)", "", "QX7", true},
      {"a short term inside a longer word", "/Subject (QX7B)", "", "QX7", false},
      {"a character reference in rich text", "", "<p>&#x51;X7</p>", "QX7", true},
      {"a short term as rich text's only word", "", "<body><p>QX7</p></body>", "QX7", true},
  };
  for (const auto& c : cases) {
    fixture::PdfBuilder b;
    auto& page = b.add_page(600, 600);
    page.content = fixture::text(50, 500, 12, "Plan");
    b.info = c.info;
    // An annotation is added only for the rich text cases, so that in the others the document
    // information is the only carrier in play.
    if (!c.rich.empty()) {
      b.objects = {"<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /RC (" + escape(c.rich) +
                   ") >>"};
      page.extra = "/Annots [{obj:1}]";
    }
    b.save(dir.file("a.pdf"));
    // The check runs on the source before the redaction: this is what shows that the text was
    // decoded. The redaction must then report success whether or not there was something to
    // remove.
    const auto leaked = redact::leak_check(context.get(), dir.file("a.pdf"), {c.term});
    EXPECT_EQ(leaked.size(), c.leaks ? 1u : 0u) << c.what;
    const auto r = redact(dir.file("a.pdf"), "none", {c.term});
    EXPECT_TRUE(r.ok) << c.what;
    if (c.leaks) {
      EXPECT_TRUE(fixture::qpdf_check(r.dst)) << c.what;
    }
  }
}

TEST_F(DocumentCarriers, NameAndNumberTreesStayValid) {
  fixture::PdfBuilder b;
  // Three pages, because the second range of page labels starts at page index 2.
  for (int i = 0; i < 3; ++i) b.add_page(600, 600).content = fixture::text(50, 500, 12, "Plan");
  auto file_entry = [](const std::string& name) {
    return "<< /Type /Filespec /F (" + name + ") /EF << /F {obj:5} >> >>";
  };
  // The terms stand in the tree's keys and limits while the file entries have harmless names, so
  // an entry must go because of its key. All three entries share the data in object 5, which must
  // survive for a.txt.
  b.objects = {
      /* 1 */
      "<< /Names [(a.txt) {obj:3} (b-Gansu.txt) {obj:4}] /Limits [(a.txt) (b-Gansu.txt)] "
      ">>",
      /* 2 */ "<< /Names [(c-Olmsted.txt) {obj:6}] /Limits [(c-Olmsted.txt) (c-Olmsted.txt)] >>",
      /* 3 */ file_entry("a.txt"),
      /* 4 */ file_entry("b.txt"),
      /* 5 */ fixture::stream("/Type /EmbeddedFile", "attached data"),
      /* 6 */ file_entry("c.txt"),
  };
  b.catalog_extra =
      "/Names << /EmbeddedFiles << /Kids [{obj:1} {obj:2}] >> >> "
      "/PageLabels << /Nums [0 << /S /D >> 2 << /S /r /P (Lindqvist-) /St 4 >>] >>";
  b.save(dir.file("a.pdf"));
  const auto r = redact(dir.file("a.pdf"), "none");
  EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.leaked);
  std::string check;
  EXPECT_TRUE(fixture::qpdf_check(r.dst, &check)) << check;
  EXPECT_EQ(fixture::run_command("pdfdetach -list " + shell_quote(r.dst)),
            "1 embedded files\n1: a.txt\n");
  const std::string objects = qdf(r.dst);
  EXPECT_FALSE(contains(objects, "Gansu"));  // also gone from the leaf's /Limits
  EXPECT_FALSE(contains(objects, "Olmsted"));
  const nlohmann::json json = qpdf_json(r.dst);
  // Each step goes through resolved(), so it makes no difference whether the copy stores these
  // dictionaries directly or by reference.
  const auto& tree = resolved(json, resolved(json, catalog(json)["/Names"])["/EmbeddedFiles"]);
  // The second leaf lost its only entry and must be gone from /Kids, not left empty. This is an
  // ASSERT because the next line reads the first kid.
  ASSERT_EQ(tree["/Kids"].size(), 1u);
  EXPECT_EQ(resolved(json, tree["/Kids"][0])["/Limits"],
            nlohmann::json::parse(R"(["u:a.txt", "u:a.txt"])"));
  // The prefix alone leaves the second label; its style and its start at 4 stay, so the page is
  // still numbered as before.
  EXPECT_EQ(json["pagelabels"].dump(),
            R"([{"index":0,"label":{"/S":"/D","/St":1}},{"index":2,"label":{"/S":"/r","/St":4}}])");
}

TEST_F(DocumentCarriers, AppearanceTextInAHiddenLayerIsRead) {
  fixture::PdfBuilder b;
  auto& page = b.add_page(600, 600);
  page.content = fixture::text(50, 500, 12, "Plan");
  // The stamp's text is marked as content of a layer that is switched off. Text extraction that
  // honours layers would skip it, yet the term is in the file. The layer's own name is harmless,
  // so the appearance is the only place the term can be reported from.
  b.objects = {
      "<< /Type /Annot /Subtype /Stamp /Rect [100 100 200 130] /AP << /N {obj:2} >> >>",
      fixture::stream("/Type /XObject /Subtype /Form /BBox [0 0 100 30] /Resources << /Font << "
                      "/F1 {font} >> /Properties << /oc1 {obj:3} >> >>",
                      "/OC /oc1 BDC BT /F1 10 Tf 2 10 Td (Birchfield) Tj ET EMC"),
      "<< /Type /OCG /Name (Notes) >>",
  };
  page.extra = "/Annots [{obj:1}]";
  b.catalog_extra = "/OCProperties << /OCGs [{obj:3}] /D << /OFF [{obj:3}] >> >>";
  b.save(dir.file("a.pdf"));
  EXPECT_EQ(redact::leak_check(context.get(), dir.file("a.pdf"), kTerms),
            std::vector<std::string>{"Birchfield"});
  const auto r = redact(dir.file("a.pdf"), "none");
  EXPECT_TRUE(r.ok);
  // The whole stamp goes, not just its text.
  EXPECT_EQ(annotation_count(qpdf_json(r.dst)), 0u);
}

}  // namespace
