#pragma once
// Guarded access to PDF objects for the walkers over a document's structure.
#include <mupdf/pdf.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace redact::pdfobj {

// The document catalog (/Root of the trailer).
pdf_obj* catalog(fz_context* ctx, pdf_document* doc);
pdf_obj* get(fz_context* ctx, pdf_obj* dict, pdf_obj* key);
// For keys MuPDF has no PDF_NAME for.
pdf_obj* get(fz_context* ctx, pdf_obj* dict, const char* key);
int length(fz_context* ctx, pdf_obj* array);
pdf_obj* at(fz_context* ctx, pdf_obj* array, int i);
int dict_length(fz_context* ctx, pdf_obj* dict);
pdf_obj* key_at(fz_context* ctx, pdf_obj* dict, int i);
pdf_obj* value_at(fz_context* ctx, pdf_obj* dict, int i);
bool is_dict(fz_context* ctx, pdf_obj* obj);
bool is_array(fz_context* ctx, pdf_obj* obj);
bool is_stream(fz_context* ctx, pdf_obj* obj);
bool is_text(fz_context* ctx, pdf_obj* obj);  // a string or a name
bool same(fz_context* ctx, pdf_obj* a, pdf_obj* b);
// Object number of an indirect reference, 0 for a direct object.
int number(fz_context* ctx, pdf_obj* obj);

// A string as UTF-8 (decoded by pdf_string_text), a name as written; otherwise "".
std::string text(fz_context* ctx, pdf_obj* obj);
// The decoded data of a stream, or the bytes of a string.
std::string stream_or_string_bytes(fz_context* ctx, pdf_obj* obj);
// Hands the decoded data of content (a stream, or each stream of an array of them) to visit, one
// stream at a time and without a copy: a dense sheet's content runs to tens of megabytes.
void for_each_content_stream(fz_context* ctx, pdf_obj* contents,
                             const std::function<void(std::string_view)>& visit);

// Hands each object the file holds (in use, in the table or in an object stream) to visit, with
// its number.
void for_each_object(fz_context* ctx, pdf_document* doc,
                     const std::function<void(pdf_obj* obj, int num)>& visit);

void remove_key(fz_context* ctx, pdf_obj* dict, pdf_obj* key);
void remove_key(fz_context* ctx, pdf_obj* dict, const char* key);
// Removes every element of the array that is the object itself; true when one was there.
bool remove_element(fz_context* ctx, pdf_obj* array, pdf_obj* obj);
void remove_at(fz_context* ctx, pdf_obj* array, int i);

// Replaces the indirect objects with null, so that no reference left anywhere keeps their
// contents in a saved copy.
void discard_objects(fz_context* ctx, pdf_document* doc, const std::set<int>& numbers);

// Loop guard for walks over indirect objects: true the first time an object is seen.
class Visited {
 public:
  bool first_visit(fz_context* ctx, pdf_obj* obj);

 private:
  std::set<int> numbers_;
};

}  // namespace redact::pdfobj
