#pragma once
// Work of the start that needs no application object, done on a thread of its own while Qt sets up
// its platform (the display connection, the plugins): fontconfig's reading of its configuration, the
// two language tables and the decoding of the pictures of the main window's first frame. Owns the
// thread and the pictures it decodes; the pictures are read only after the thread is joined.
#include <QImage>
#include <QStringList>
#include <QVector>
#include <thread>

class StartWarmup {
public:
    // The pictures (":/images/...") the main window draws in its first frame.
    static const QStringList& firstFramePictures();

    // Starts the thread. Call before the application object exists, so that both overlap.
    explicit StartWarmup(const QStringList& pictures = firstFramePictures());
    // Joins the thread if finish() was not called.
    ~StartWarmup();
    StartWarmup(const StartWarmup&) = delete;
    StartWarmup& operator=(const StartWarmup&) = delete;

    // Waits for the thread and hands its pictures to Qt's picture cache, where QPixmap(path) finds
    // them; a picture already there stays. Needs the application object; once only.
    void finish();

private:
    void run();

    const QStringList paths;
    QVector<QImage> images;  // written by the thread, read after the join
    std::thread worker;
};
