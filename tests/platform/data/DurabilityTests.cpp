#include "tests/platform/data/StoreFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace data_testing;
using data::AttributeType;
using data::EntityDescription;
using data::Key;

namespace {

constexpr int kItems = 2000;
constexpr int kTrials = 20;
// Large enough that every few saves pass the log's checkpoint size, so that some kills
// fall while the log is being copied into the file.
constexpr size_t kPayload = 512;

// Every save moves all items to the next generation and records the generation once, so a
// whole state has every item at generation G and exactly G records.
std::shared_ptr<const data::Model> generationsModel()
{
    EntityDescription item("Item");
    item.addAttribute("number", AttributeType::Integer).addAttribute("generation", AttributeType::Integer)
        .addAttribute("payload", AttributeType::String);
    EntityDescription record("Record");
    record.addAttribute("generation", AttributeType::Integer, {.indexed = true});
    return data::Model::make({item, record});
}

// The child saves generation after generation until it is killed, telling the parent
// through the pipe when a save starts ('s') and when it has returned ('d').
[[noreturn]] void saveForever(const std::filesystem::path& path, int pipe)
{
    auto context = data::Context::make(data::Store::open(generationsModel(), path));
    if (!context)
        _exit(2);
    auto items = context->executeFetchRequest({.entityName = "Item"});
    int64_t generation = 0;
    if (!items.empty())
        generation = items.front()->valueForKey("generation").integerValue();
    for (;;) {
        ++generation;
        for (auto& item : items)
            item->setValue(generation, "generation");
        if (items.empty()) {
            for (int number = 0; number < kItems; ++number) {
                auto item = context->insertObject("Item");
                item->setValue(number, "number");
                item->setValue(std::string(kPayload, 'x'), "payload");
                item->setValue(generation, "generation");
            }
        }
        context->insertObject("Record")->setValue(generation, "generation");
        char start = 's';
        if (write(pipe, &start, 1) != 1)
            _exit(3);
        if (context->save())
            _exit(4);
        char done = 'd';
        if (write(pipe, &done, 1) != 1)
            _exit(3);
        if (items.empty())
            items = context->executeFetchRequest({.entityName = "Item"});
    }
}

class Durability : public StoreFixture {};

} // namespace

TEST_F(Durability, AProcessKilledWhileSavingLeavesTheOldOrTheNewState)
{
    close();
    int64_t lastSeen = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        int pipes[2];
        ASSERT_EQ(pipe(pipes), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipes[0]);
            saveForever(storePath(), pipes[1]);
        }
        ::close(pipes[1]);
        // Kill the child at a different point of a save in each trial: right after it starts
        // one, or a little later.
        int startsToWait = 1 + trial % 3;
        int starts = 0;
        int done = 0;
        char signal;
        while (starts < startsToWait && read(pipes[0], &signal, 1) == 1) {
            if (signal == 's')
                ++starts;
            else
                ++done;
        }
        for (volatile int spin = 0; spin < (trial % 5) * 20000;) {
            spin = spin + 1;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(pipes[0], &signal, 1) == 1)
            done += signal == 'd';
        ::close(pipes[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

        reopen(generationsModel());
        ASSERT_TRUE(_store->movedAsidePath().empty()) << "trial " << trial;
        auto items = fetchAll("Item");
        auto records = fetchAll("Record");
        int64_t generation = items.empty() ? 0 : items.front()->valueForKey("generation").integerValue();
        ASSERT_TRUE(items.empty() || items.size() == size_t(kItems)) << "trial " << trial;
        for (const auto& item : items)
            ASSERT_EQ(item->valueForKey("generation").integerValue(), generation) << "trial " << trial;
        ASSERT_EQ(records.size(), size_t(generation)) << "trial " << trial;
        // The saves that returned are there; the one that was running may be too.
        EXPECT_GE(generation, lastSeen + done) << "trial " << trial;
        EXPECT_LE(generation, lastSeen + done + 1) << "trial " << trial;
        lastSeen = generation;
        close();
    }
}
