#pragma once
// The poppler functions the document preview draws PDF pages with, resolved
// from the library when the first PDF is previewed. poppler is not linked: it
// pulls in some twenty libraries of its own (nss3 and nspr, lcms2, openjp2,
// tiff, curl's TLS stack…) that a start which never opens a preview would map
// and relocate for nothing. The header gives the types only.
#include <poppler.h>

#include <string>

namespace platform {

struct PopplerLibrary {
    decltype(&poppler_document_new_from_bytes) documentNewFromBytes = nullptr;
    decltype(&poppler_document_get_n_pages) documentGetNPages = nullptr;
    decltype(&poppler_document_get_page) documentGetPage = nullptr;
    decltype(&poppler_page_get_size) pageGetSize = nullptr;
    decltype(&poppler_page_render) pageRender = nullptr;

    // The functions, loaded on the first call (from any thread) and kept for the
    // process; nullptr when poppler or one of them is missing, `error` saying which.
    static const PopplerLibrary* load(std::string& error);
};

} // namespace platform
