#pragma once
// The texts a PDF holds outside its page content: the document information, the XMP metadata,
// the outline, annotations, form fields, embedded files, page labels and layer names. The leak
// check reads them all; the scrubbing reads them item by item to decide what goes.
//
// A carrier that cannot be read throws PdfError: the check then fails rather than passes.
#include <mupdf/pdf.h>

#include <string>
#include <vector>

#include "term_match.h"

namespace redact {

// Every string and name inside the object, through arrays and dictionaries; below the object
// itself, references are followed to strings and names only.
std::vector<std::string> object_texts(fz_context* ctx, pdf_obj* obj);
// Every string and name inside the object, and the decoded data of every stream in it that is
// not an image or a font program, following references (not to pages or their parents).
std::vector<std::string> stored_texts(fz_context* ctx, pdf_obj* obj);
// An attached file's names (/F /UF /DOS /Mac /Unix), description (/Desc) and contents (/EF).
std::vector<std::string> file_entry_texts(fz_context* ctx, pdf_obj* file_entry);
// An action's texts (/URI, /F, /JS, /D, ...) and those of the actions its /Next leads to.
std::vector<std::string> action_texts(fz_context* ctx, pdf_obj* action);
// The texts of every action of an /AA dictionary.
std::vector<std::string> additional_action_texts(fz_context* ctx, pdf_obj* aa);
// A field's own value and display texts: /V /DV /Opt /TU /TM, and its actions (/AA).
std::vector<std::string> field_texts(fz_context* ctx, pdf_obj* field);
// An annotation's texts: /Contents /T /Subj /NM /RC /Dest, its actions (/A /AA), a widget's
// captions (/MK), the text its appearance streams draw, its attached files (/FS, /AF), and for a
// widget the values of its field and the field's parents.
std::vector<std::string> annotation_texts(fz_context* ctx, pdf_document* doc, pdf_obj* annot);
// /OpenAction: an action, or a destination array.
std::vector<std::string> open_action_texts(fz_context* ctx, pdf_obj* open_action);
// An outline item's title, destination and action.
std::vector<std::string> outline_item_texts(fz_context* ctx, pdf_obj* item);
// A structure element's /Alt /T /ActualText /E.
std::vector<std::string> structure_element_texts(fz_context* ctx, pdf_obj* element);
// The decoded XMP packet, as markup text.
std::string xmp_text(fz_context* ctx, pdf_obj* metadata);

// Every carrier text of the document.
std::vector<std::string> carrier_texts(fz_context* ctx, pdf_document* doc);

// For the leak check: sets leaked[t] for every term found in a carrier of the document.
void find_carrier_leaks(fz_context* ctx, pdf_document* doc, const std::vector<MatchTerm>& terms,
                        std::vector<bool>& leaked);

}  // namespace redact
