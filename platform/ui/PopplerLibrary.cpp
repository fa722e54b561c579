/*
 * Opens poppler's GLib library at run time and fills one table with the functions needed from it.
 */
#include "platform/ui/PopplerLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace platform {

const PopplerLibrary* PopplerLibrary::load(std::string& error)
{
    return SharedLibrary::loadOnce<PopplerLibrary>(
        "libpoppler-glib.so.8",
        [](SharedLibrary& library, PopplerLibrary& f) {
            // The chain stops at the first name that cannot be bound and reports failure, so
            // callers need not test single pointers.
            return library.bind(f.documentNewFromBytes, "poppler_document_new_from_bytes")
                && library.bind(f.documentGetNPages, "poppler_document_get_n_pages")
                && library.bind(f.documentGetPage, "poppler_document_get_page")
                && library.bind(f.pageGetSize, "poppler_page_get_size")
                && library.bind(f.pageRender, "poppler_page_render");
        },
        error);
}

} // namespace platform
