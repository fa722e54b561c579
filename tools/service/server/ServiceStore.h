#pragma once
// The service's state: one SQLite database in the data folder. Every write runs in
// a transaction, so a restart finds all that was answered as done. One connection,
// used by one request at a time.
#include "core/SqliteDatabase.h"
#include "server/ServiceSecrets.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace hs::service {

using Row = SqliteDatabase::Row;
std::string text(const Row& row, size_t column); // "" for NULL
long long number(const Row& row, size_t column); // 0 for NULL

class ServiceStore {
public:
    // Opens (or creates and seeds) "<folder>/service.sqlite"; false with `error` when it cannot.
    bool open(const std::string& folder, std::string& error);
    const std::string& folder() const { return folder_; }
    const ServiceSecrets& secrets() const { return secrets_; }

    std::vector<Row> query(const std::string& sql, const SqliteArguments& arguments = {});
    std::optional<Row> queryOne(const std::string& sql, const SqliteArguments& arguments = {});
    // Runs `body` in one transaction; it returns false (or throws) to roll back.
    bool transaction(const std::function<bool()>& body);
    // One statement in its own transaction.
    bool update(const std::string& sql, const SqliteArguments& arguments = {});
    // The same; the rows it changed (-1 when it failed), so that a delete of nothing is told apart.
    int updateCounting(const std::string& sql, const SqliteArguments& arguments = {});
    // One insert in its own transaction; the new row's id, or -1 when it failed.
    // (The id is read under the same lock: another request's insert may come next.)
    long long insert(const std::string& sql, const SqliteArguments& arguments = {});
    // One statement inside a transaction (which holds the lock); false when it failed.
    bool execute(const std::string& sql, const SqliteArguments& arguments = {});
    // The id of the last insert, for statements inside a transaction (which holds the lock).
    long long lastInsertRowId() const { return db_.lastInsertRowId(); }
    // The rows the last statement changed, for conditional statements inside a transaction.
    int changes() const { return db_.changes(); }

    // Adds a one-to-one text waiting at the chat hub for `to`, delivered at its next
    // socket login as the seeded messages are.
    bool addWaitingChatText(
        long long to, long long from, const std::string& fromName, const std::string& text);

    // Tokens: issued with the configured lifetime; nothing when unknown or expired.
    // An owner keeps its newest kLiveTokensPerOwner of a kind (each phone signs in
    // with a token of its own); an older one is dropped. An ended token's row stays
    // kEndedTokenKept after its end (never live again), so a chat device signing in
    // again within it keeps its place (ChatHub).
    static constexpr long long kLiveTokensPerOwner = 32;
    static constexpr double kEndedTokenKept = 24 * 3600;
    void setTokenLifetime(double seconds) { tokenLifetime_ = seconds; }
    double tokenLifetime() const { return tokenLifetime_; }
    std::string issueToken(const std::string& kind, long long subject);
    std::optional<long long> tokenSubject(const std::string& token, const std::string& kind);
    // Ends a live token of `kind` at once (its row stays kEndedTokenKept, as an
    // ended token's does): the subject it was live for, nothing when it was none.
    std::optional<long long> endToken(const std::string& token, const std::string& kind);
    // Whether `token` is a live token of any kind.
    bool tokenLive(const std::string& token);
    // The kind and subject of a live token of any kind; nothing when unknown or expired.
    std::optional<std::pair<std::string, long long>> tokenHolder(const std::string& token);

private:
    bool createSchema();
    // Rebuilds an older file's table of codes, one an account, as codes side by side.
    bool keepCodesSideBySide();
    // Adds a column that a data folder of an earlier version lacks.
    bool ensureColumn(const std::string& table, const std::string& column, const std::string& definition);
    // Turns an earlier version's record of what each chat device received into
    // the queue of what it has yet to receive.
    bool queueChatDeliveries();
    // Turns that queue into each device's position in its user's messages.
    bool positionChatDevices();
    // Upload files a killed service left half written.
    void removeUnfinishedFiles();
    bool seed();
    // The community platform's tables and demo rows (CommunityStore.cpp).
    bool createCommunitySchema();
    bool seedCommunity();
    // The learning resources with their files (ResourceStore.cpp).
    bool createResourceSchema();
    bool seedResources();
    // The reporter station's school news (SchoolNewsStore.cpp).
    bool createSchoolNewsSchema();
    bool seedSchoolNews();
    // The videos and the application market's store entries (ResourceStore.cpp).
    bool seedVideosAndMarket();
    // A PNG of the seed: a vertical gradient between two colours.
    static std::string seedPictureFile(int width, int height, const int top[3], const int bottom[3]);

    std::string folder_;
    SqliteDatabase db_;
    ServiceSecrets secrets_;
    std::recursive_mutex mutex_;
    double tokenLifetime_ = 7 * 24 * 3600;
};

} // namespace hs::service
