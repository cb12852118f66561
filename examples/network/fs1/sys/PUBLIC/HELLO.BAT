@echo Hello from FS1/SYS:PUBLIC
