// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Card.h"
#include "QuietDesktop.h"

#include "AppState.h"
#include "ReadAhead.h"
#include "Settings.h"
#include "SourceScan.h"

#include <QString>

namespace lumora {

// The program's side of a scan of a generated card, as the scan benchmarks
// set it up: the card's RAW files known by their extension, the metadata
// log open, and the main window's input naming the card and its archive.
struct ScanBench {
    explicit ScanBench(const Card& card)
    {
        app.settings.Extensionformat = ExtensionCase::Upper;
        app.settings.RawExtension = QStringLiteral("raw,crw,cr2,erf,raf,3fr,fff,nef,nrw,rw2");
        BuildRawExtensionList(app.settings);
        app.logs.StartExifLog();
        input.Quellpfad = QString::fromStdString(card.folder().string());
        input.Zielpfad = QString::fromStdString(card.archive().string());
        input.Prefix = QStringLiteral("Bench");
        input.Unterordner = true;
    }

    bench::QuietDialogs dialogs;
    bench::NoDesktop desktop;
    AppState app{dialogs, desktop};
    ReadAhead readAhead{app};
    ScanInput input;
};

}  // namespace lumora
