#pragma once

#include <QString>
#include <functional>
#include <memory>

class PromptService;
class RunContext;
class SettingsStore;
class frmReport;

// How the module starts: the launch record (or the refusal when the suite's menu did not
// start it), the main window's load, then the window on the screen. A load that fails is
// told with the driver's text and ends the run in order. Everything it touches comes in
// from outside, so that tests run a whole start in-process.
class AppStart {
public:
    struct Environment {
        QString arguments;        // the command line after the program's name
        QString executablePath;   // decides whether a development host runs us
        QString programDir;       // Command.txt, DevLaunch.ini, Pay_Run, Pay.chm, embedded databases
        PromptService* prompt = nullptr;
        SettingsStore* settings = nullptr;
        std::function<bool(const QString&)> showMenu;
        // Starts the report viewer on a set id; empty: the viewer beside the program.
        std::function<bool(const QString& setId, QString* error)> startViewer;
    };
    enum class Outcome { Refused, Failed, Running };

    AppStart(RunContext& ctx, Environment env);
    ~AppStart();

    Outcome run();
    // The main window once the record was accepted (hidden when the load failed).
    frmReport* window() const { return window_.get(); }

private:
    RunContext& ctx_;
    Environment env_;
    std::unique_ptr<frmReport> window_;
};
