#pragma once

#include <memory>

class QApplication;
class TDMFM;
class TfrmMain;
class TfrmOARec;

// The program entry's fixed order: title the application, create the main
// window, the data module and the hidden office-message window, then run the
// main window's start-up routine; only when it succeeds is the main window
// shown and the message loop run. Tests replace the steps to watch the order.
class Program
{
public:
    virtual ~Program();
    int run(QApplication &app);

protected:
    virtual std::unique_ptr<TfrmMain> createMainWindow();
    virtual std::unique_ptr<TDMFM> createDataModule();
    virtual TfrmOARec *createOARec();
    virtual int execLoop(QApplication &app);
};
