// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UserDialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

namespace lumora {

// Records every message, question and progress step and answers questions
// from a script, so tests drive the program without a modal window.
class ScriptedDialogs : public UserDialogs {
public:
    struct Question {
        QString caption;
        QString text;
        QString yesCaption;
        QString noCaption;
    };

    // What was shown, in order: the texts of messages and questions.
    QStringList shown;
    std::vector<Question> questions;
    QStringList progressLabels;
    int progressSteps = 0;
    bool progressVisible = false;
    bool cancelOffered = true;  // whether "Abbruch" can be pressed
    QStringList modalWindows;   // objectName of each window run modally

    // Answers given to questions in order; Answer::Yes once the script runs out.
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> folders;
    // Decides the result of a modal window; by default it is cancelled.
    std::function<bool(QDialog&)> onModal;
    // Runs while a question is open, as the user hesitates over it.
    std::function<void(const Question&)> onAsk;
    // Runs at every progress step, e.g. to press "Abbruch" at step n.
    std::function<void(int position)> onProgressStep;
    // Runs at every message while it would show, e.g. to look at the windows behind it.
    std::function<void(const QString& text)> onMessage;

    void showMsg(const QString& text) override { shownNow(text); }
    void showMsgTimed(const QString& text, int) override { shownNow(text); }
    void message(const QString&, const QString& text, Icon) override { shownNow(text); }
    Answer ask(const QString& caption, const QString& text, Icon, const QString& yesCaption,
               const QString& noCaption) override
    {
        shown << text;
        questions.push_back({caption, text, yesCaption, noCaption});
        if (onAsk)
            onAsk(questions.back());
        if (answers.empty())
            return Answer::Yes;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> chooseFolder(const QString&) override
    {
        if (folders.empty())
            return std::nullopt;
        // Moved out through a plain QString: GCC's -O3 otherwise warns about
        // an uninitialised optional that cannot be.
        const bool chosen = folders.front().has_value();
        QString folder = chosen ? std::move(*folders.front()) : QString();
        folders.pop_front();
        return chosen ? std::optional<QString>(std::move(folder)) : std::nullopt;
    }
    bool runModal(QDialog& dialog) override
    {
        modalWindows << dialog.objectName();
        return onModal ? onModal(dialog) : false;
    }
    void progressShow(const QString& label1, const QString& label2, int) override
    {
        progressVisible = true;
        cancelOffered = true;
        progressLabels << label1 << label2;
    }
    void progressStep(int position, const QString& label1) override
    {
        ++progressSteps;
        progressLabels << label1;
        if (onProgressStep)
            onProgressStep(position);
    }
    void progressHide() override { progressVisible = false; }
    void progressCancellable(bool cancellable) override { cancelOffered = cancellable; }

private:
    void shownNow(const QString& text)
    {
        shown << text;
        if (onMessage)
            onMessage(text);
    }
};

}  // namespace lumora
