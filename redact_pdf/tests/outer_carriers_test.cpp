// Carriers beside the page text that reach a plain copy: marked-content properties, annotation
// actions and captions, embedded file contents, catalog entries, and resources nothing draws.
// Each case places one word in one carrier: a term, which the check must report in a plain copy
// and the redaction must remove, and a harmless word, which must stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "leak_check.h"
#include "one_word_fixture.h"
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

// No fixture text contains this word by itself, so wherever it turns up in a copy, it came from
// the carrier of the case.
const std::string kTerm = "Quillfeather";
const std::string kHarmless = "Levels";

struct Case {
  const char* carrier;
  // Puts the word into the carrier; the page already draws "Plan" with /F1.
  OneWordFixture::Build build;
  // It is a neighbour of the carrier, or a part of the same object, and is looked for after the
  // redaction of both words, so a removal that takes too much fails the case.
  std::string stays = "";  // in the copy's objects either way: what the scrub must keep
};

// A PDF literal string. Parentheses delimit it, so the word goes through escape before it is put
// between them.
std::string str(const std::string& s) { return "(" + escape(s) + ")"; }

fixture::Form form(const std::string& name, const std::string& content) {
  fixture::Form f;
  f.name = name;
  f.content = content;
  return f;
}

// Repeats what OneWordFixture::write has already drawn. A build that assigns page.content replaces
// that drawing, and must include this text again, directly or in a form, because check_cases looks
// for "Plan" in the redacted copy.
std::string plan() { return fixture::text(50, 500, 12, "Plan"); }

// The word is put into the XML as it stands, so it must not hold markup characters such as & or <.
std::string xmp(const std::string& word) {
  return fixture::stream("/Type /Metadata /Subtype /XML",
                         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3."
                         "org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
                             word + "</dc:title></rdf:Description></rdf:RDF></x:xmpmeta>");
}

// The parameter is unsigned char because std::tolower has undefined behaviour for negative values,
// which bytes above 127 would be where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Case is ignored on both sides, so a copy that kept the term as "QUILLFEATHER" would still count
// as holding it.
bool contains(const std::string& haystack, const std::string& needle) {
  return lower(haystack).find(lower(needle)) != std::string::npos;
}

// Takes a table of carriers through the whole path: write a source, make a plain copy, run the
// leak check, redact, then search the result. The searches run over the objects as well as the
// page text, since most of these carriers never show on the page.
class OuterCarriers : public OneWordFixture {
 protected:
  // Every object of the file, uncompressed, as qpdf writes it.
  std::string qdf(const std::string& pdf) {
    // A byte search cannot see into compressed data. The --qdf option expands the streams, and
    // --object-streams=disable writes each object on its own instead of packing it into a stream.
    fixture::run_command("qpdf --qdf --object-streams=disable " + shell_quote(pdf) + " " +
                         shell_quote(pdf + ".qdf"));
    return fixture::read_file(pdf + ".qdf");
  }
  // Hides the two-argument function of the base, so that the term file and the harmless file are
  // both redacted for kTerm. The harmless word is therefore never a term itself. The namespace
  // redact can still be written inside the class, because a name before :: is not looked up among
  // functions.
  redact::Result redact(const std::string& src) { return OneWordFixture::redact(src, kTerm); }

  // The term reaches a plain copy and the check reports it; the redacted copy holds it
  // nowhere and keeps the page; the harmless word stays.
  void check_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // All cases fail on the same lines below, so the trace is what tells which carrier a failure
      // belongs to.
      SCOPED_TRACE(c.carrier);
      const std::string src = write(c.build, kTerm, "term.pdf");
      const std::string plain = plain_copy(src);
      // Shows that an ordinary save keeps the carrier. Without this, a term absent from the
      // redacted copy could merely mean that saving had dropped it, and the case would prove
      // nothing.
      EXPECT_TRUE(contains(qdf(plain), kTerm));
      // The expected list names the term once, even for a case that stores it in several places,
      // such as the link with both a script and a /T.
      EXPECT_EQ(redact::leak_check(context.get(), plain, {kTerm}), std::vector<std::string>{kTerm});

      const auto r = redact(src);
      EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.leaked);
      std::string report;
      // Removing entries must leave a file that qpdf accepts; the text searches alone would not
      // notice damaged structure.
      EXPECT_TRUE(fixture::qpdf_check(r.dst, &report)) << report;
      const std::string objects = qdf(r.dst);
      EXPECT_FALSE(contains(objects, kTerm));
      EXPECT_TRUE(contains(objects, c.stays)) << c.stays;
      // Page text can be encoded or split up in its content stream, where the search of the
      // objects would miss it, so the text that pdftotext extracts is searched too. Finding "Plan"
      // there rules out a copy that passes because its page was emptied.
      const std::string text = fixture::pdftotext(r.dst);
      EXPECT_FALSE(contains(text, kTerm));
      EXPECT_TRUE(contains(text, "Plan")) << text;

      // The same carrier with a word that is no term. It fails a redaction that removes a carrier
      // for its kind rather than for what it holds.
      const auto harmless = redact(write(c.build, kHarmless, "harmless.pdf"));
      EXPECT_TRUE(harmless.ok);
      EXPECT_TRUE(fixture::qpdf_check(harmless.dst));
      const std::string kept = qdf(harmless.dst);
      EXPECT_TRUE(contains(kept, kHarmless));
      EXPECT_TRUE(contains(kept, c.stays)) << c.stays;
    }
  }
};

// A stamp whose appearance is the second extra object.
const std::string kStamp =
    "<< /Type /Annot /Subtype /Stamp /Rect [100 100 200 130] /AP << /N {obj:2} >> >>";

// A form with its own resources, as an annotation's appearance.
std::string appearance(const std::string& resources, const std::string& content) {
  // The /BBox is 100 by 30, the same size as the /Rect of kStamp (200 - 100 by 130 - 100), so the
  // appearance is placed without scaling.
  return fixture::stream(
      "/Type /XObject /Subtype /Form /BBox [0 0 100 30] /Resources << " + resources + " >>",
      content);
}

// A header drawn by a form whose piece info keeps its settings in the second extra object.
std::string header_form() {
  // The form draws text of its own, so it has to survive while its settings go. Callers must put
  // the settings second in b.objects, where {obj:2} points.
  return fixture::stream(
      "/Type /XObject /Subtype /Form /BBox [0 0 600 600] /Resources << /Font << /F1 {font} >> "
      ">> /PieceInfo << /ADBE_CompoundType << /DocSettings {obj:2} /LastModified (D:20240101) "
      "/Private /Header >> >>",
      fixture::text(50, 560, 10, "Sheet"));
}

// The texts that stay show how narrow the cut must be: /Lang sits beside /ActualText in the first
// case, and /MCID 3 beside /E in the named list. Dropping a whole property list would fail both.
TEST_F(OuterCarriers, MarkedContentPropertiesGoAndTheMarkedContentStays) {
  check_cases({
      {"inline /ActualText in the page",
       [](auto&, auto& page, const std::string& w) {
         // The text lies between BDC and EMC, so removing the marked content along with its
         // property would lose "Plan".
         page.content =
             "/Span << /ActualText " + str(w) + " /Lang (en) >> BDC\n" + plan() + "EMC\n";
       },
       "/Lang"},
      {"inline /ActualText on a page whose own text is masked",
       [](auto&, auto& page, const std::string& w) {
         // Here the word is also drawn, at y 300, so the page text is redacted as well. The
         // property stands around "Notes", which does not match, and must go all the same.
         page.content = plan() + fixture::text(50, 300, 12, w) + "/Span << /ActualText " + str(w) +
                        " >> BDC\n" + fixture::text(50, 400, 12, "Notes") + "EMC\n";
       },
       "/Span"},
      {"inline /Alt in a form the page draws",
       [](auto&, auto& page, const std::string& w) {
         // The page draws "Plan" only through the form, so the form's own content has to be
         // changed and must still be drawn.
         page.forms = {form("Fm1", "/Figure << /Alt " + str(w) + " >> BDC\n" + plan() + "EMC\n")};
         page.content = "/Fm1 Do\n";
       },
       "/Figure"},
      {"/E named in /Properties",
       [](auto& b, auto& page, const std::string& w) {
         // The content stream holds just the name /MC0; the word is in an object reached through
         // the page's /Properties, so changing the content alone would leave it in the file.
         b.objects = {"<< /E " + str(w) + " /MCID 3 >>"};
         page.resources_extra = "/Properties << /MC0 {obj:1} >>";
         page.content = "/Span /MC0 BDC\n" + plan() + "EMC\n";
       },
       "/MCID 3"},
      {"DP with /ActualText in an appearance",
       [](auto& b, auto& page, const std::string& w) {
         // kStamp refers to {obj:2}, so the appearance has to be the second object. DP marks a
         // single point and encloses nothing, so there is no text whose removal could take the
         // property along.
         b.objects = {kStamp,
                      appearance("", "/Note << /ActualText " + str(w) + " >> DP 0 0 10 10 re f")};
         page.extra = "/Annots [{obj:1}]";
       },
       "/Stamp"},
  });
}

TEST_F(OuterCarriers, AnnotationsWithATermInAnActionOrCaptionGo) {
  auto annotation = [](const std::string& entries) {
    // The entries are captured by value, because the build runs after the call that received them
    // has returned.
    return [entries](auto& b, auto& page, const std::string& w) {
      std::string body = entries;
      // Replaces the first WORD only, so each entry string must hold it once. With none, find
      // gives npos and replace throws std::out_of_range.
      body.replace(body.find("WORD"), 4, escape(w));
      // The script stream is written for each of these cases, but only the one with /JS {obj:2}
      // refers to it.
      b.objects = {"<< /Type /Annot /Rect [100 100 200 120] " + body + " >>",
                   fixture::stream("", "app.alert('" + w + "');"),
                   "<< /Type /Annot /Subtype /Text /Rect [300 100 320 120] /Contents (General) >>"};
      // The third object is an annotation without the word. Its "(General)" must stay, which shows
      // that one annotation leaves the array and not the whole array.
      page.extra = "/Annots [{obj:1} {obj:3}]";
    };
  };
  check_cases({
      {"link /URI", annotation("/Subtype /Link /A << /S /URI /URI (https://example.com/WORD) >>"),
       "(General)"},
      {"launch /F", annotation("/Subtype /Link /A << /S /Launch /F (WORD.exe) >>"), "(General)"},
      {"remote go-to /F", annotation("/Subtype /Link /A << /S /GoToR /F (WORD.pdf) /D [0 /Fit] >>"),
       "(General)"},
      {"a script in a stream, after /Next",
       annotation("/Subtype /Link /A << /S /URI /URI (https://example.com/) /Next << /S "
                  "/JavaScript /JS {obj:2} >> >> /T (WORD-link)"),
       "(General)"},
      {"/NM", annotation("/Subtype /Text /NM (WORD-1)"), "(General)"},
      {"/AA of an annotation",
       annotation("/Subtype /Square /AA << /E << /S /JavaScript /JS (go('WORD')) >> >>"),
       "(General)"},
  });
  check_cases({
      {"widget caption /MK /CA",
       [](auto& b, auto& page, const std::string& w) {
         b.objects = {"<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (go) /MK << /CA " +
                          str(w) + " /RC (Push) >> /Rect [100 100 200 120] /P {page:1} >>",
                      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (scale) /V (1:50) /Rect [100 "
                      "200 200 220] /P {page:1} >>"};
         page.extra = "/Annots [{obj:1} {obj:2}]";
         // Both widgets are listed twice, in the page's /Annots and in the form's /Fields. The one
         // with the caption has to leave both lists, since a reference left in either would keep
         // its object in the file. The text field "scale" stays.
         b.catalog_extra = "/AcroForm << /Fields [{obj:1} {obj:2}] >>";
       },
       "(scale)"},
  });
}

TEST_F(OuterCarriers, EmbeddedFilesWhoseContentsHoldATermGo) {
  auto attached = [](const std::string& contents_of) {
    return [contents_of](auto& b, auto&, const std::string& w) {
      // The contents passed in already include kTerm, so the word only selects between them and a
      // harmless text that contains "Levels".
      const std::string contents = w == kTerm ? contents_of : "Levels and notes";
      b.objects = {
          "<< /Type /Filespec /F (notes.txt) /UF (notes.txt) /EF << /F {obj:2} >> >>",
          fixture::stream("/Type /EmbeddedFile", "Notes\n" + contents + "\n"),
          "<< /Type /Filespec /F (legend.txt) /EF << /F {obj:4} >> >>",
          fixture::stream("/Type /EmbeddedFile", "legend"),
      };
      // A name tree must keep its keys in sorted order, hence legend.txt (object 3) before
      // notes.txt (object 1). Taking out the second pair must leave the first one usable.
      b.catalog_extra =
          "/Names << /EmbeddedFiles << /Names [(legend.txt) {obj:3} (notes.txt) {obj:1}] >> >>";
    };
  };
  // The second contents are not valid UTF-8, as \xC0 is followed by a space, so a reader that
  // insists on UTF-8 would stop before it reached the term. The space after \x94 in the first also
  // ends that escape; digits directly behind it would be read as part of it.
  check_cases({
      {"UTF-8 contents", attached("Survey by " + kTerm + " \xE2\x80\x94 2024"), "(legend.txt)"},
      {"Latin-1 contents", attached("\xC0 la " + kTerm + " \xE9t\xE9"), "(legend.txt)"},
  });
}

TEST_F(OuterCarriers, DocumentEntriesWithATermGoAndTheTreesStayValid) {
  auto catalog = [](const std::string& entries, std::vector<std::string> objects = {}) {
    return [entries, objects](auto& b, auto&, const std::string& w) {
      auto put = [&](std::string s) {
        // Unlike the annotation helper above, this replaces each WORD. The loop ends because
        // neither test word contains "WORD". The word goes in without escaping, which lets it
        // serve as a name too, as in /Dests << /WORD ... >>.
        for (size_t pos; (pos = s.find("WORD")) != std::string::npos;) s.replace(pos, 4, w);
        return s;
      };
      b.catalog_extra = put(entries);
      for (const auto& o : objects) b.objects.push_back(put(o));
    };
  };
  const std::string layer = "<< /Type /OCG /Name (Walls) >>";
  check_cases({
      {"page /Metadata",
       [](auto& b, auto& page, const std::string& w) {
         b.objects = {xmp(w)};
         page.extra = "/Metadata {obj:1}";
       }},
      {"page /PieceInfo",
       [](auto&, auto& page, const std::string& w) {
         // Two producers keep data here, and only /Drafter holds the word; /Other must remain, so
         // the dictionary cannot be dropped as a whole.
         page.extra = "/PieceInfo << /Drafter << /LastModified (D:20240101) /Private " + str(w) +
                      " >> /Other << /LastModified (D:20240101) >> >>";
       },
       "/Other"},
      {"catalog /PieceInfo, a private stream",
       catalog("/PieceInfo << /Drafter << /LastModified (D:20240101) /Private {obj:1} >> >>",
               {fixture::stream("", "<data>WORD</data>")})},
      {"a form's /PieceInfo, as a header and footer keep their settings",
       [](auto& b, auto& page, const std::string& w) {
         // The piece info hangs on the form, not on the page or the catalog, so it is reached only
         // by going through the page's XObjects.
         b.objects = {header_form(), "<< /Header << /Text " + str(w) + " >> >>"};
         page.xobject_entries = "/HF1 {obj:1}";
         page.content = plan() + "/HF1 Do\n";
       },
       "/HF1"},
      {"a form's /PieceInfo, its settings in a stream",
       [](auto& b, auto& page, const std::string& w) {
         // The settings are now the data of a stream, so the word is no longer a string object
         // that a walk over dictionaries would meet.
         b.objects = {header_form(),
                      fixture::stream("", "<< /Header << /Text " + str(w) + " >> >>")};
         page.xobject_entries = "/HF1 {obj:1}";
         page.content = plan() + "/HF1 Do\n";
       },
       "/HF1"},
      {"a document script",
       catalog("/Names << /JavaScript << /Names [(init) {obj:1} (other) {obj:2}] >> >>",
               {"<< /S /JavaScript /JS (var a = 'WORD';) >>", "<< /S /JavaScript /JS (1) >>"}),
       "(other)"},
      {"/OpenAction", catalog("/OpenAction << /S /JavaScript /JS (show('WORD')) >>")},
      {"/OpenAction destination stays",
       catalog("/OpenAction [{page:1} /Fit] /AA << /WC << /S "
               "/JavaScript /JS (close('WORD')) >> >>"),
       "/OpenAction"},
      {"a named destination",
       catalog("/Names << /Dests << /Names [(WORD-sheet) [{page:1} /Fit] (sheet) [{page:1} "
               "/Fit]] >> >>"),
       "(sheet)"},
      {"/Dests", catalog("/Dests << /WORD [{page:1} /Fit] /Plan [{page:1} /Fit] >>"), "/Plan"},
      {"thread information",
       [](auto& b, auto& page, const std::string& w) {
         // The thread has a single bead, so its /N and /V point back to itself, and thread and
         // bead refer to each other; a walk over these objects must not follow the references for
         // ever. Only /Title holds the word, and /Author stays beside it.
         b.objects = {
             "<< /Type /Thread /I << /Title " + str(w) + " /Author (Studio) >> /F {obj:2} >>",
             "<< /Type /Bead /T {obj:1} /N {obj:2} /V {obj:2} /P {page:1} /R [0 0 100 "
             "100] >>"};
         b.catalog_extra = "/Threads [{obj:1}]";
         page.extra = "/B [{obj:2}]";
       },
       "(Studio)"},
      {"structure element /Alt",
       [](auto& b, auto& page, const std::string& w) {
         // The figure is the parent of the "Caption" element, so only its /Alt may go; removing
         // the element would cut off the child, whose /K 0 matches the /MCID 0 in the page
         // content.
         b.objects = {"<< /Type /StructTreeRoot /K {obj:2} >>",
                      "<< /Type /StructElem /S /Figure /P {obj:1} /Alt " + str(w) +
                          " /Pg {page:1} /K [{obj:3}] /Lang (en) >>",
                      "<< /Type /StructElem /S /P /P {obj:2} /T (Caption) /Pg {page:1} /K 0 >>"};
         b.catalog_extra = "/StructTreeRoot {obj:1} /MarkInfo << /Marked true >>";
         page.content = "/P << /MCID 0 >> BDC\n" + plan() + "EMC\n";
       },
       "(Caption)"},
      {"/URI /Base", catalog("/URI << /Base (https://WORD.example/) >>")},
      {"XFA",
       catalog("/AcroForm << /Fields [] /XFA [(template) {obj:1}] >>",
               {fixture::stream("", "<template><subform name=\"WORD\"/></template>")}),
       "/AcroForm"},
      {"layer order label",
       catalog("/OCProperties << /OCGs [{obj:1}] /D << /Order [[(WORD) {obj:1}]] >> >>", {layer}),
       "(Walls)"},
      {"layer configuration name",
       catalog("/OCProperties << /OCGs [{obj:1}] /D << /Name (WORD) /Order [{obj:1}] >> >>",
               {layer}),
       "(Walls)"},
      {"image /Metadata in an appearance",
       [](auto& b, auto& page, const std::string& w) {
         // The word lies four steps down: annotation (1), appearance (2), image (3), metadata (4).
         // The image is one grey pixel of 8 bits, hence one byte of data, and must stay in the
         // appearance that draws it.
         b.objects = {
             kStamp, appearance("/XObject << /Im0 {obj:3} >>", "q 10 0 0 10 0 0 cm /Im0 Do Q"),
             fixture::stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                             "/ColorSpace /DeviceGray /BitsPerComponent 8 /Metadata {obj:4}",
                             std::string(1, '\x80')),
             xmp(w)};
         page.extra = "/Annots [{obj:1}]";
       },
       "/Im0"},
  });
}

// Names a producer made up: a private key goes, a value of its own is named anew; the object
// holding them stays.
TEST_F(OuterCarriers, MadeUpNamesThatHoldATermGo) {
  // The word is only part of each name, as in /QuillfeatherData, so comparing whole names with the
  // term would miss it.
  check_cases({
      {"a private key of the page",
       [](auto&, auto& page, const std::string& w) { page.extra = "/" + w + "Data (private)"; },
       "/MediaBox"},
      {"a value of the producer's own",
       [](auto& b, auto& page, const std::string& w) {
         // The entry becomes /State /QuillfeatherApproved. The "(note)" that must stay means the
         // annotation itself is kept, unlike those whose action holds the term.
         b.objects = {
             "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (note) "
             "/StateModel /Review /State /" +
             w + "Approved >>"};
         page.extra = "/Annots [{obj:1}]";
       },
       "(note)"},
  });
}

// The harmless run matters here: its resource is just as undrawn and must still be in the copy.
// Being unused is not enough for removal; the resource must hold a term as well.
TEST_F(OuterCarriers, ResourcesNothingDrawsGoWhenTheyHoldATerm) {
  check_cases({
      {"a form the page lists but does not draw",
       [](auto&, auto& page, const std::string& w) {
         // The page draws /Fm1 only, so /Fm9 and its text never reach the extracted page text; the
         // term shows up in the objects alone.
         page.forms = {form("Fm1", plan()), form("Fm9", fixture::text(50, 400, 12, w))};
         page.content = "/Fm1 Do\n";
       },
       "/Fm1"},
      {"a pattern the page lists but does not use",
       [](auto& b, auto& page, const std::string& w) {
         b.objects = {
             fixture::stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100 "
                             "100] /XStep 100 /YStep 100 /Resources << /Font << /F1 "
                             "{font} >> >>",
                             fixture::text(0, 50, 10, w))};
         // The page content stays as write made it and never selects /P0 as a colour, so the
         // pattern is listed but unused.
         page.resources_extra = "/Pattern << /P0 {obj:1} >>";
       },
       "/Font"},
      {"a form an appearance lists but does not draw",
       [](auto& b, auto& page, const std::string& w) {
         // The unused form is one level further down, in the resources of the appearance, whose
         // content only fills a rectangle.
         b.objects = {kStamp, appearance("/XObject << /Fx {obj:3} >>", "0 0 10 10 re f"),
                      appearance("/Font << /F1 {font} >>", fixture::text(0, 10, 10, w))};
         page.extra = "/Annots [{obj:1}]";
       },
       "/Stamp"},
  });
}

// Usage is counted over every content drawn with the same resources: what one appearance does
// not draw, another may, and a form without resources of its own draws with its caller's.
TEST_F(OuterCarriers, AResourceThatOtherContentDrawsStays) {
  auto stamp = [](const std::string& rect, int ap) {
    return "<< /Type /Annot /Subtype /Stamp /Rect [" + rect +
           "] /AP << /N {obj:" + std::to_string(ap) + "} >> >>";
  };
  // Hides the function of the same name above. It takes the /Resources entry whole, not just its
  // contents, so that a scene can leave the entry out.
  auto form = [](const std::string& resources, const std::string& content) {
    return fixture::stream("/Type /XObject /Subtype /Form /BBox [0 0 100 30] " + resources,
                           content);
  };
  // Object 5 holds the term in its dictionary only: it draws no text.
  const std::string drawn = fixture::stream(
      "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Name (" + kTerm + ")", "0 0 10 10 re f");
  // Positions matter, since {obj:n} counts from 1: both scenes put two annotations first, the form
  // with the term fifth and the shared resources sixth.
  struct Scene {
    const char* what;
    std::vector<std::string> objects;
  };
  // In the first scene object 3 does not draw /Fx but object 4 does, through the same resources;
  // judged by object 3 alone, /Fx would look unused. In the second, object 3 draws only /Fo, which
  // is object 4. That form has no resources, so its /Fx is looked up in object 6 and leads to
  // object 5. The text annotation there just fills the second place, which the page's /Annots
  // refers to.
  const std::vector<Scene> scenes = {
      {"two appearances share resources",
       {stamp("100 100 200 130", 3), stamp("300 100 400 130", 4),
        form("/Resources {obj:6}", "0 0 5 5 re f"), form("/Resources {obj:6}", "/Fx Do"), drawn,
        "<< /XObject << /Fx {obj:5} >> >>"}},
      {"a form without resources draws with its caller's",
       {stamp("100 100 200 130", 3), "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>",
        form("/Resources {obj:6}", "/Fo Do"), form("", "/Fx Do"), drawn,
        "<< /XObject << /Fo {obj:4} /Fx {obj:5} >> >>"}},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    fixture::PdfBuilder b;
    auto& page = b.add_page(1000, 700);
    page.content = plan();
    b.objects = scene.objects;
    page.extra = "/Annots [{obj:1} {obj:2}]";
    b.save(dir.file("a.pdf"));
    // The term stays where it is drawn; the check says so.
    const auto r = redact(dir.file("a.pdf"));
    // The term is still in the dictionary of object 5, so the result has to be not ok and name the
    // term, rather than pass or lose something that is drawn.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.leaked, std::vector<std::string>{kTerm});
    EXPECT_TRUE(fixture::qpdf_check(r.dst));
    EXPECT_TRUE(contains(qdf(r.dst), "/Fx"));
  }
}

}  // namespace
