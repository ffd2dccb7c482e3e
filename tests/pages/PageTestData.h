/*
 * Builds process nodes and tasks with fixed figures for the presentation tests. processNode makes
 * one node around its children, and sourceTask takes over a list of such trees, marks the target
 * and counts the nodes.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "diagnosis/DashboardTask.h"

namespace quelvara::testing {

inline DashboardProcessNode processNode(std::int32_t pid, std::string name, double cpu = 1,
                                        std::vector<DashboardProcessNode> children = {}) {
    DashboardProcessNode node;
    // The suffix is constant, so ids are unique only while pids are.
    node.id = std::to_string(pid) + "-1700000000.0";
    node.name = std::move(name);
    node.pid = pid;
    node.cpu = cpu;
    node.residentBytes = 12'000'000;
    node.diskBytesPerSecond = 0;
    node.durationSeconds = 60;
    // Reads the member, since the parameter has been moved from.
    node.command = node.name;
    node.children = std::move(children);
    return node;
}

// A source whose target is the node with `targetPID` somewhere in `tree`.
inline DashboardTask sourceTask(std::string id, std::string application, std::vector<DashboardProcessNode> tree,
                                std::int32_t targetPID, double cpu = 10) {
    DashboardTask task;
    task.id = std::move(id);
    task.application = std::move(application);
    task.detail = task.application + " detail";
    task.processTree = std::move(tree);
    task.cpu = cpu;
    task.symbolName = "hammer";
    task.canTerminate = true;
    task.terminationImpact = "impact of " + task.application;
    int count = 0;
    // Walks all trees with an explicit stack. The pointers stay valid because no vector of nodes
    // is resized meanwhile. If no pid matches, targetProcess keeps its default.
    std::vector<DashboardProcessNode*> stack;
    for (auto& root : task.processTree) stack.push_back(&root);
    while (!stack.empty()) {
        DashboardProcessNode* node = stack.back();
        stack.pop_back();
        ++count;
        if (node->pid == targetPID) {
            node->isTarget = true;
            task.targetProcess = {node->name, node->pid, node->cpu, node->duration()};
        }
        for (auto& child : node->children) stack.push_back(&child);
    }
    task.relatedProcessCount = count;
    return task;
}

}  // namespace quelvara::testing
