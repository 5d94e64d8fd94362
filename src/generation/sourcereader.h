// Reads generators' source statements on a thread of its own, in the transaction of the run,
// so that the database reads the rows of the next file while the program fills and writes the
// file before it.
//
// The thread works on the run's attachment and transaction and on nothing else: the client
// library serialises the calls made on one attachment, and every statement and cursor of the
// database layer keeps its own status, so no object is used by both threads. It never
// touches the data module, the run or the user interface: requests, rows, errors and the
// stop cross over through this class alone. SIGINT, SIGTERM and SIGHUP are blocked on it, so
// that a signal reaches the program's own thread as before.
#pragma once

#include "data/fb.h"
#include "generation/sourcetable.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace sigap {

class SourceReader
{
public:
    // The attachment and the transaction must outlive the reader.
    SourceReader(fb::Attachment &attachment, fb::Transaction &transaction);
    // Stops any reading and waits for the thread to end.
    ~SourceReader();
    SourceReader(const SourceReader &) = delete;
    SourceReader &operator=(const SourceReader &) = delete;

    // Queues a statement and returns its ticket; the readings run one at a time, in the
    // order they were asked for. A reading starts only while the rows read and not yet taken
    // hold less than kHeldBytes: the readings ahead of a large file wait for it to be taken.
    int request(const QString &sql, const fb::Params &params);
    static constexpr qint64 kHeldBytes = 16 << 20;
    // The rows of a reading once it is complete. While it waits, stop() is asked about every
    // 50 ms; when it answers true every reading stops and take() returns an empty table (the
    // caller knows why it stopped). A reading that failed throws its error here, as raised.
    SourceTable take(int ticket, const std::function<bool()> &stop);
    // Ends every reading: the one in progress stops at its next few hundred rows.
    void stop();

private:
    struct Reading
    {
        QString sql;
        fb::Params params;
        bool started = false;
        bool done = false;
        SourceTable rows;
        std::exception_ptr error;
    };

    void work();
    SourceTable read(const QString &sql, const fb::Params &params);

    fb::Attachment &m_attachment;
    fb::Transaction &m_transaction;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Reading> m_readings; // by ticket - m_firstTicket
    int m_firstTicket = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace sigap
