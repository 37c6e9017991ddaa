// The CUPS spooler: printers and the default printer from the server by IPP,
// jobs as PDF files with the orientation as a job option. Without a server the
// printer list is simply empty.
#include "platform/print/Print.h"

#include <cups/cups.h>
#include <cups/ipp.h>
#include <cups/pwg.h>

namespace platform {

namespace {

// Each method opens its own connection and closes it before returning, so nothing is kept between
// calls and an unreachable server shows only as an empty or false answer.
class CupsSpooler : public PrintSpooler {
public:
    std::vector<std::string> printers() override {
        std::vector<std::string> names;
        http_t* http = connect();
        if (!http) return names;
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        static const char* const attrs[] = {"printer-name"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attrs);
        // cupsDoRequest frees the request itself, even when it fails, so only the response is
        // deleted here and in the methods below.
        ipp_t* response = cupsDoRequest(http, request, "/");
        if (response) {
            // The response holds one printer-name for each printer; the search goes on from the
            // last match, which keeps the server's order.
            for (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
                 a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME)) {
                const char* name = ippGetString(a, 0, nullptr);
                if (name && *name) names.emplace_back(name);
            }
            ippDelete(response);
        }
        httpClose(http);
        return names;
    }

    std::string defaultPrinter() override {
        std::string name;
        http_t* http = connect();
        if (!http) return name;
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
        ipp_t* response = cupsDoRequest(http, request, "/");
        if (response) {
            ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
            if (a && ippGetString(a, 0, nullptr)) name = ippGetString(a, 0, nullptr);
            ippDelete(response);
        }
        httpClose(http);
        return name;
    }

    // The sizes are written only when the paper is recognised; on false the caller's values stay
    // as they were.
    bool paperSize(const std::string& printer, double& widthMm, double& heightMm) override {
        http_t* http = connect();
        if (!http) return false;
        bool found = false;
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        char uri[1024];
        // The URI names the printer inside the request, while the connection decides which server
        // is asked. Assembling it this way escapes characters a URI cannot hold, such as a space
        // in the name.
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", printer.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        static const char* const attrs[] = {"media-default"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attrs);
        ipp_t* response = cupsDoRequest(http, request, "/");
        if (response) {
            // The zero tag matches a value of any type, as the default media may come as a keyword
            // or as a name.
            ipp_attribute_t* a = ippFindAttribute(response, "media-default", IPP_TAG_ZERO);
            const char* media = a ? ippGetString(a, 0, nullptr) : nullptr;
            // Self-describing names such as iso_a4_210x297mm are tried first, then the older short
            // ones such as A4.
            pwg_media_t* pwg = media ? pwgMediaForPWG(media) : nullptr;
            if (!pwg && media) pwg = pwgMediaForLegacy(media);
            if (pwg && pwg->width > 0 && pwg->length > 0) {
                // PWG sizes are in hundredths of a millimetre: A4 is 21000 x 29700, which gives
                // 210 x 297.
                widthMm = pwg->width / 100.0;
                heightMm = pwg->length / 100.0;
                found = true;
            }
            ippDelete(response);
        }
        httpClose(http);
        return found;
    }

    bool submit(const std::string& printer, const std::string& title, const std::string& pdfPath,
                int orientation) override {
        http_t* http = connect();
        if (!http) return false;
        cups_option_t* options = nullptr;
        int count = 0;
        // 4 landscape, 3 portrait: a job option, the printer's defaults stay as they are.
        count = cupsAddOption("orientation-requested", orientation == PrintLandscape ? "4" : "3", count, &options);
        // cupsAddOption allocated the option list, so it must outlive this call and is freed right
        // after it, whether or not the job was taken.
        const int job = cupsPrintFile2(http, printer.c_str(), pdfPath.c_str(), title.c_str(), count, options);
        cupsFreeOptions(count, options);
        httpClose(http);
        // Job numbers start at 1; 0 means that the job was refused.
        return job > 0;
    }

private:
    static http_t* connect() {
        // The server is read again from the environment (CUPS_SERVER) and the
        // client configuration for every request, so a changed setting counts.
        cupsSetServer(nullptr);
        // Blocking connection with a limit of 3000 ms, so a server that does not answer holds the
        // caller for a bounded time; null on failure, which each method checks first.
        return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    }
};

}  // namespace

// Makes a new spooler on each call; as it has no fields, several can be used side by side.
std::shared_ptr<PrintSpooler> makeCupsSpooler() { return std::make_shared<CupsSpooler>(); }

}  // namespace platform
