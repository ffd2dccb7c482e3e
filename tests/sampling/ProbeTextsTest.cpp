/*
 * Looks up each probe message in the real resource tables: the Chinese entry must equal its key,
 * the English one must be a different, non-empty text.
 */
#include <gtest/gtest.h>

#include "services/Localization.h"

namespace quelvara {
namespace {

// Every message the probes make has its entry in both tables.
TEST(ProbeTexts, EveryMessageIsInBothTables) {
    // The directory is shared by the whole process, so it is put back at the end; the checks are
    // EXPECT, which carry on after a failure and so reach that line.
    const std::filesystem::path saved = localizationDirectory();
    setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
    const char* const keys[] = {
        "/proc/stat 读取失败", "CPU 计数器无有效增量", "无法读取网络接口计数器", "网络接口计数器无有效增量",
        "未发现系统磁盘累计读写计数器", "磁盘累计计数器无有效增量", "无法读取系统页面大小",
        "无法读取 /proc/meminfo", "未发现 GPU 利用率通道", "系统电源信息读取失败", "系统电源列表读取失败",
        "系统电池描述读取失败", "系统未能确认是否存在内置电池", "未检测到内置电池", "系统未提供当前电量",
        "系统返回的电量超出有效范围", "系统未提供充电状态", "系统未提供供电来源", "系统返回了未知供电来源",
        "电池已充满", "当前供电状态不提供剩余时间", "系统未提供可靠的剩余时间",
    };
    for (const char* key : keys) {
        EXPECT_EQ(localizedFromTable(key, "zh-Hans"), key);
        const std::string english = localizedFromTable(key, "en");
        EXPECT_NE(english, key);
        EXPECT_FALSE(english.empty()) << key;
    }
    setLocalizationDirectory(saved);
}

}  // namespace
}  // namespace quelvara
