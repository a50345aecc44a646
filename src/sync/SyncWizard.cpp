// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncWizard.h"

#include "SyncDate.h"
#include "UserDialogs.h"

namespace lumora {

namespace {
const QString kWizardQuelle1 = QStringLiteral(
    "Klicken Sie ein Bild aus Quelle 1 (blau) welches Zeitgleich mit einem Bild der Quelle 2 (grün) "
    "aufgenommen wurde. ");
const QString kWizardQuelle2 = QStringLiteral("Klicken Sie jetzt auf das Bild aus Quelle 2 (grün). ");
const QString kWizardBerechnet = QStringLiteral(
    "Die Datumdifferentz wird berechnet. Klicken Sie jetzt auf den Button Neues Datum Berechnen. \n"
    "Nachfolgend können Sie Feinjustierungen in Minuten oder Sekundenschritten vornehmen.");
const QString kKeinBildAusQuelle1 = QStringLiteral("Dies ist kein Bild aus Quelle 1");
const QString kKeinBildAusQuelle2 = QStringLiteral("Dies ist kein Bild aus Quelle 2");
const QString kWizardAbgebrochen = QStringLiteral("Vorgang abgebrochen");
}  // namespace

// The difference is date1 minus date2, so a negative value means the second camera is ahead and
// gives Back. The formatted span is split at its first space: the part before it gives the days,
// and the rest ("hh:nn:ss") is cut at the fixed positions 0, 3 and 6. For example, "2 03:04:05"
// gives T "2", H "03", M "04" and S "05".
WizardOffset measureOffset(const QString& date1, const QString& date2)
{
    const std::int64_t d = ParseExifDate(date1) - ParseExifDate(date2);
    // "<days> hh:nn:ss"
    const QString span = formatSpan(d);
    const QString time = span.section(u' ', 1);
    return {d < 0 ? OffsetDirection::Back : OffsetDirection::Forward, span.section(u' ', 0, 0),
            time.mid(0, 2), time.mid(3, 2), time.mid(6, 2)};
}

// Only the Yes answer goes on. Any other answer resets the wizard to Off, clears both chosen dates
// and tells the user it was cancelled, so the caller only has to check the returned flag.
bool SyncWizard::askWeiter(UserDialogs& dialogs, const QString& text)
{
    const bool weiter =
        dialogs.ask(QStringLiteral("Meldung"), text, UserDialogs::Icon::Confirmation,
                    QStringLiteral("Weiter"), QStringLiteral("Abbrechen")) == UserDialogs::Answer::Yes;
    if (!weiter) {
        stop();
        dialogs.showMsg(kWizardAbgebrochen);
    }
    return weiter;
}

void SyncWizard::stop()
{
    state_ = State::Off;
    WizardDate1.clear();
    WizardDate2.clear();
}

// Stopping first drops any half-finished pair from an earlier run. The state is set before asking,
// so if the user refuses, askWeiter's stop puts it back to Off.
void SyncWizard::start(UserDialogs& dialogs)
{
    stop();
    state_ = State::WaitingForSource1;
    askWeiter(dialogs, kWizardQuelle1);
}

std::optional<WizardOffset> SyncWizard::photoClicked(const SyncRecord& photo, UserDialogs& dialogs)
{
    switch (state_) {
        case State::Off:
            return std::nullopt;
        case State::WaitingForSource1:
            // A photo from the wrong source only shows a message and keeps the state, so the user
            // can click another photo without starting over.
            if (photo.Source != SyncSource::One) {
                dialogs.showMsg(kKeinBildAusQuelle1);
                return std::nullopt;
            }
            WizardDate1 = photo.AufnahmedatumZeit;
            state_ = State::WaitingForSource2;
            // The result is not needed here: a refusal has already stopped the wizard, and the
            // next click then returns at Off.
            askWeiter(dialogs, kWizardQuelle2);
            return std::nullopt;
        case State::WaitingForSource2:
            break;
    }
    // Only WaitingForSource2 reaches this point, because the other two cases return inside the
    // switch.
    if (photo.Source != SyncSource::Two) {
        dialogs.showMsg(kKeinBildAusQuelle2);
        return std::nullopt;
    }
    WizardDate2 = photo.AufnahmedatumZeit;
    if (!askWeiter(dialogs, kWizardBerechnet))
        return std::nullopt;
    // The offset is measured before stop(), because stop() clears WizardDate1 and WizardDate2.
    const WizardOffset offset = measureOffset(WizardDate1, WizardDate2);
    stop();
    return offset;
}

}  // namespace lumora
