#include "generation/sourcereader.h"

#include <chrono>

#include <csignal>
#include <pthread.h>

namespace sigap {

namespace {

// Blocks the signals the program handles on the calling thread for as long as it lives and
// restores the mask afterwards: a thread started meanwhile inherits the blocked mask.
class SignalsBlocked
{
public:
    SignalsBlocked()
    {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGINT);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &blocked, &m_saved);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_saved, nullptr); }
    SignalsBlocked(const SignalsBlocked &) = delete;
    SignalsBlocked &operator=(const SignalsBlocked &) = delete;

private:
    sigset_t m_saved;
};

} // namespace

SourceReader::SourceReader(fb::Attachment &attachment, fb::Transaction &transaction)
    : m_attachment(attachment), m_transaction(transaction)
{
}

SourceReader::~SourceReader()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

int SourceReader::request(const QString &sql, const fb::Params &params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) {
        const SignalsBlocked blocked;
        m_thread = std::thread([this] { work(); });
    }
    Reading reading;
    reading.sql = sql;
    reading.params = params;
    m_readings.push_back(std::move(reading));
    m_changed.notify_all();
    return m_firstTicket + int(m_readings.size()) - 1;
}

void SourceReader::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
}

SourceTable SourceReader::take(int ticket, const std::function<bool()> &stopAsked)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ticket != m_firstTicket || m_readings.empty())
        throw fb::Error(QStringLiteral("Erro interno: leitura de arquivo pedida fora de ordem."));
    for (;;) {
        if (m_stopping)
            return SourceTable();
        if (m_readings.front().done)
            break;
        if (m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_readings.front().done; }))
            break;
        lock.unlock();
        const bool stopping = stopAsked && stopAsked();
        lock.lock();
        if (stopping) {
            m_stopping = true;
            m_changed.notify_all();
            return SourceTable();
        }
    }
    Reading reading = std::move(m_readings.front());
    m_readings.pop_front();
    ++m_firstTicket;
    // The rows taken no longer hold the next reading back.
    m_changed.notify_all();
    lock.unlock();
    if (reading.error)
        std::rethrow_exception(reading.error);
    return std::move(reading.rows);
}

void SourceReader::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The next reading waits while the rows already read and not yet taken would make
        // a large file's rows add up with the next ones.
        m_changed.wait(lock, [this] {
            if (m_stopping)
                return true;
            qint64 held = 0;
            for (const Reading &r : m_readings) {
                if (!r.started)
                    return held < kHeldBytes;
                if (r.done)
                    held += r.rows.memoryUsage();
            }
            return false;
        });
        if (m_stopping)
            return;
        // deque keeps references to its elements while others are added or taken from the
        // front; the one in progress is not taken before it is done.
        Reading *next = nullptr;
        for (Reading &r : m_readings)
            if (!r.started) {
                next = &r;
                break;
            }
        next->started = true;
        const QString sql = next->sql;
        const fb::Params params = next->params;
        lock.unlock();

        SourceTable rows;
        std::exception_ptr error;
        try {
            rows = read(sql, params);
        } catch (...) {
            error = std::current_exception();
        }

        lock.lock();
        next->rows = std::move(rows);
        next->error = error;
        next->done = true;
        m_changed.notify_all();
    }
}

SourceTable SourceReader::read(const QString &sql, const fb::Params &params)
{
    fb::Statement statement(m_attachment, m_transaction, sql);
    statement.bindAll(params);
    const auto stopping = [this] { return m_stopping.load(); };
    if (stopping())
        return SourceTable();
    fb::Cursor cursor = statement.open();
    SourceTable rows = SourceTable::fetch(cursor, stopping);
    cursor.close();
    return rows;
}

} // namespace sigap
