// The HTML output device. For now it only takes the output base name and is
// ready; it writes nothing. The driver owns it for the whole run.
#pragma once

#include "base/ByteString.h"
#include "content/OutputDev.h"

class HtmlOutputDev : public OutputDev {
public:
    explicit HtmlOutputDev(const char* outputBase);
    ~HtmlOutputDev() override;

    bool usesTopDownCoordinates() override { return true; }
    bool wantsCharacterCalls() override { return true; }
    int deviceTag() override { return pageLoopFinishesTag; }

    virtual bool isReady() const { return ready; }
    // Ends and closes the output documents; the destructor does it when
    // nobody did before. Call it before hasWriteFailure.
    void finishOutput() {}
    // True once an output file could not be created or written completely.
    bool hasWriteFailure() const { return false; }

private:
    ByteString* outputBase;
    bool ready;
};
